#!/usr/bin/env bash
# tools/fuzz.sh [SECONDS] [TARGET...]: builds the fuzz targets of tests/fuzz with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for SECONDS (default 60).
# Hand-made seeds and inputs of mended faults live in tests/fuzz/seeds/<target>/; the inputs that
# reach new code are kept, minimised, in tests/fuzz/corpus/<target>/ (the working corpus is
# build-fuzz/corpus/<target>/); a crash, hang or leak stops the run and leaves its input in
# build-fuzz/findings/<target>/. FUZZ_JOBS limits the build's parallel jobs. With FUZZ_CI=1 (the
# check that tools/test.sh runs) the kept corpora and seeds are run and then fuzzed for a fixed number
# of inputs from a fixed random seed, so that a run passes or fails the same way every time; the kept
# corpora are never changed. Finding new faults is the work of the longer runs without FUZZ_CI.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true

export CC=${CC:-clang} CXX=${CXX:-clang++}
# Targets that read files write them under TMPDIR: memory is much faster than a disk that syncs.
if [ -z "${TMPDIR:-}" ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVORA_LOGIC_ONLY=ON -DHALVORA_FUZZ=ON \
      -DHALVORA_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build-fuzz --target fuzz-targets ${FUZZ_JOBS:+-j "$FUZZ_JOBS"}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" _fuzz.cpp)"); done
fi

failed=()
for t in "${targets[@]}"; do
  seeds=tests/fuzz/seeds/$t
  kept=tests/fuzz/corpus/$t
  corpus=build-fuzz/corpus/$t
  findings=build-fuzz/findings/$t
  mkdir -p "$seeds" "$kept" "$corpus" "$findings"
  dict=()
  [ -f "tests/fuzz/$t.dict" ] && dict=(-dict="tests/fuzz/$t.dict")
  limits=(-max_total_time="$seconds")
  if [ "${FUZZ_CI:-0}" = 1 ]; then
    limits=(-seed=1 -runs="${FUZZ_RUNS:-20000}")
    echo "== $t: ${FUZZ_RUNS:-20000} inputs"
  else
    echo "== $t: ${seconds}s"
  fi
  # New inputs go to the working corpus in build-fuzz; afterwards the kept corpus is made again as
  # the smallest set of inputs that reaches everything the kept, working and seed inputs reach.
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
       "build-fuzz/tests/fuzz/${t}_fuzz" "$corpus" "$kept" "$seeds" "${dict[@]}" "${limits[@]}" -timeout=10 \
       -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 -artifact_prefix="$findings/" \
       >"build-fuzz/findings/$t.log" 2>&1; then
    echo "   FAILED: see build-fuzz/findings/$t.log and the inputs in $findings/"
    tail -n 30 "build-fuzz/findings/$t.log"
    failed+=("$t")
  elif [ "${FUZZ_CI:-0}" = 1 ]; then
    grep -E '^Done' "build-fuzz/findings/$t.log" || true
  else
    grep -E '^Done' "build-fuzz/findings/$t.log" || true
    rm -rf "build-fuzz/merged/$t" && mkdir -p "build-fuzz/merged/$t"
    if "build-fuzz/tests/fuzz/${t}_fuzz" -merge=1 -max_len=4096 "build-fuzz/merged/$t" "$kept" "$corpus" "$seeds" \
         >"build-fuzz/findings/$t.merge.log" 2>&1; then
      rm -rf "$kept" && mv "build-fuzz/merged/$t" "$kept"
      echo "   kept corpus: $(find "$kept" -type f | wc -l) inputs"
    else
      echo "   merging the new inputs failed: see build-fuzz/findings/$t.merge.log"
    fi
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]}"
  exit 1
fi
