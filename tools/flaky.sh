#!/usr/bin/env bash
# Runs the whole suite again and again while every core is kept busy, and stops at the first
# failure: a test that depends on timing or on an order the program does not promise shows here.
#   tools/flaky.sh [REPEATS]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
repeats="${1:-30}"
tools/install-deps.sh
cmake -S . -B build -G Ninja -DHALVORA_WERROR=ON -DHALVORA_BENCH=OFF >/dev/null
cmake --build build

load=()
for _ in $(seq "$(nproc)"); do
  sh -c 'while :; do :; done' &
  load+=("$!")
done
trap 'kill "${load[@]}" 2>/dev/null || true' EXIT

cd build
QT_QPA_PLATFORM=offscreen ctest --repeat "until-fail:${repeats}" -j "$(nproc)" --timeout 300 --output-on-failure
