#!/usr/bin/env bash
# Imports a generated site of 2,000 pages, served by Python's http.server on 127.0.0.1, with
# `duzuzidur-cli import` (one request at a time), and crawls the same site with
# `wget --recursive --spider` in the same run. The import runs three times: every page added as a
# project with the installation on a RAM disk, the pages only listed, and every page added with the
# installation in the temp folder on disk. Prints the wall time of each and whether it is not slower
# than wget (the goal).
#
#   bench/import_bench.sh [BUILD_DIR]   (default: build-bench, configured here when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
pages=${PAGES:-2000}

if [ ! -x "$build/app/duzuzidur-cli" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVORA_BENCH=ON -DHALVORA_WERROR=ON >/dev/null
  cmake --build "$build" -j2 --target duzuzidur-cli >/dev/null
fi
command -v wget >/dev/null || { echo "needs wget (Debian package 'wget')" >&2; exit 1; }

work=$(mktemp -d)
server_pid=
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The site: index.html and pages p1.htm .. p<pages-1>.htm in one folder. Every page links to the
# next ten of a tree of ten branches, back to the home page and to a neighbour, so most links are
# duplicates; every page has a title and meta tags.
python3 - "$work/site" "$pages" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
os.makedirs(root)
def name(i):
    return "index.html" if i == 0 else f"p{i}.htm"
for i in range(count):
    children = [c for c in range(10 * i + 1, 10 * i + 11) if c < count]
    links = "".join(f'<li><a href="{name(c)}">Page {c}</a></li>\n' for c in children)
    links += f'<li><a href="index.html">Home</a></li>\n<li><a href="{name(max(i - 1, 0))}">Back</a></li>\n'
    body = (f"<html><head><title>Page {i}</title>\n"
            f'<meta name="description" content="The page number {i} of the generated site">\n'
            f'<meta name="keywords" content="page,{i},site">\n</head><body>\n<h1>Page {i}</h1>\n'
            + "<p>" + "Some text of the page. " * 40 + "</p>\n<ul>\n" + links + "</ul></body></html>\n")
    with open(os.path.join(root, name(i)), "w") as f:
        f.write(body)
PY

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$work/site" "$port" >/dev/null 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done
url="http://127.0.0.1:$port/"
echo "site: $pages pages at $url"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { print b - a }'; }

# run_import NAME FOLDER MODE: runs the import into a fresh installation in FOLDER (nothing but the
# folders the store needs) and prints its line.
declare -A seconds
run_import() {
  local name=$1 folder=$2 mode=$3
  rm -rf "$folder" && mkdir -p "$folder/data/domains/projects"
  local start
  start=$(now)
  "$build/app/duzuzidur-cli" --appdir "$folder" import "$url" --max-pages "$pages" --levels 1 --mode "$mode" \
    --category Business --first Ann --last Lee --email ann@example.com --alt-email ann2@example.com > "$work/import.out"
  seconds[$name]=$(elapsed "$start")
  local entries added listed=0
  entries=$(grep -c '^http' "$work/import.out" || true)
  added=$(grep -c 'Succesfully added new project' "$work/import.out" || true)
  [ -f "$folder/data/domains/127.0.0.1.zro" ] && listed=$(($(grep -c '' "$folder/data/domains/127.0.0.1.zro") - 5))
  printf '%-44s %8.3f s   %d entries, %d projects added, %d listed\n' "$name" "${seconds[$name]}" "$entries" "$added" \
    "$listed"
}

# Every added project is written through at once: its domain's project list and its project file,
# each flushed to the disk before it replaces the old file. On a RAM disk (/dev/shm) the flushes
# cost nothing, so that run shows the import itself; the run in the temp folder adds the disk's
# flush time (two flushes per project).
ram=/dev/shm
[ -d "$ram" ] && [ -w "$ram" ] || ram=$work
ramdir=$(mktemp -d "$ram/import-bench.XXXXXX")
trap 'cleanup; rm -rf "$ramdir"' EXIT

run_import "import, every page added (RAM disk)" "$ramdir/app" addspidered
run_import "import, pages only listed" "$ramdir/app" justspider
run_import "import, every page added (temp folder)" "$work/app" addspidered

start=$(now)
(cd "$work" && wget --recursive --spider --level=inf --no-verbose -e robots=off "$url" > wget.log 2>&1) || true
wget_seconds=$(elapsed "$start")
printf '%-44s %8.3f s   %d URLs checked\n' "wget --recursive --spider" "$wget_seconds" "$(grep -c ' URL:' "$work/wget.log" || true)"

echo
for name in "import, every page added (RAM disk)" "import, pages only listed" "import, every page added (temp folder)"; do
  awk -v n="$name" -v a="${seconds[$name]}" -v b="$wget_seconds" \
    'BEGIN { printf "%-44s %s against wget (%.3f s vs %.3f s)\n", n ":", (a <= b ? "not slower" : "SLOWER"), a, b }'
done
