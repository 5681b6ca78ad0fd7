#!/usr/bin/env bash
# The program at scale, each figure beside its goal:
#  - start-up to the main window shown (offscreen) with 500 domains x 200 projects and 100,000
#    engine records, against the shipped (empty) installation: under 1 s, and within 2 x of empty;
#  - the longest event-loop stall during a submission over the 100,000 records with most skipped,
#    during an import of 10,000 pages, while switching the database filters and while choosing
#    domains: at most 50 ms each;
#  - an import with every page added as a project against `wget --recursive --spider`
#    (bench/import_bench.sh, 2,000 pages): at most 1.5 x wget.
#
#   bench/scale_bench.sh [BUILD_DIR]   (default: build-bench, configured here when missing)
#   DOMAINS=500 PROJECTS=200 RECORDS=100000 IMPORT_PAGES=10000 bench/scale_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
domains=${DOMAINS:-500}
projects=${PROJECTS:-200}
records=${RECORDS:-100000}
import_pages=${IMPORT_PAGES:-10000}

if [ ! -x "$build/bench/scale_bench" ] || [ ! -x "$build/app/duzuzidur-cli" ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVORA_BENCH=ON -DHALVORA_WERROR=ON >/dev/null
  fi
  cmake --build "$build" -j2 --target scale_bench duzuzidur-cli >/dev/null
fi
bench=$build/bench/scale_bench

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
start=$(now)
"$bench" generate "$work/large" "$domains" "$projects" "$records"
"$bench" empty "$work/empty"
printf 'installation: %d domains x %d projects, %d engine records (generated in %.1f s)\n\n' "$domains" "$projects" \
  "$records" "$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')"

# start-up NAME FOLDER: the best of three starts, in ms.
startup() {
  local best=
  for _ in 1 2 3; do
    local ms
    ms=$("$bench" startup "$2" | sed -n 's/^start-up to the window shown: \([0-9.]*\) ms.*/\1/p')
    best=$(awk -v a="$best" -v b="$ms" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  echo "$best"
}
empty_ms=$(startup empty "$work/empty")
large_ms=$(startup large "$work/large")
printf '%-44s %8.1f ms\n' "start-up, shipped installation:" "$empty_ms"
printf '%-44s %8.1f ms\n' "start-up, large installation:" "$large_ms"
awk -v l="$large_ms" -v e="$empty_ms" 'BEGIN {
  printf "%-44s %8.1f ms, goal under 1000 ms: %s\n", "start-up, large:", l, (l < 1000 ? "met" : "MISSED")
  printf "%-44s %8.2f x, goal within 2 x: %s\n", "start-up, large against shipped:", l / e, (l <= 2 * e ? "met" : "MISSED")
}'
echo

"$bench" submit "$work/large"
echo
"$bench" filters "$work/large"
echo
"$bench" domains "$work/large"
echo
# On the disk (the temp folder): the flushes of the added projects are part of what is measured.
"$bench" empty "$work/import"
"$bench" import "$work/import" "$import_pages"
echo

if command -v wget >/dev/null; then
  PAGES=2000 bench/import_bench.sh "$build" | tee "$work/import.out"
  wget_s=$(sed -n 's/^wget --recursive --spider *\([0-9.]*\) s.*/\1/p' "$work/import.out")
  for name in "RAM disk" "temp folder"; do
    ours=$(sed -n "s/^import, every page added ($name) *\([0-9.]*\) s.*/\1/p" "$work/import.out")
    awk -v n="$name" -v a="$ours" -v b="$wget_s" 'BEGIN {
      printf "%-44s %8.2f x wget, goal at most 1.5 x: %s\n", "import with projects added (" n "):", a / b, (a <= 1.5 * b ? "met" : "MISSED")
    }'
  done
else
  echo "import against wget: skipped, wget is not installed (Debian package 'wget')"
fi
