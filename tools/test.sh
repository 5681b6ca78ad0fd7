#!/usr/bin/env bash
# Installs what is missing, checks the code's form (clang-format, clang-tidy on the logic), builds
# everything with warnings as errors and Qt's assertions on, and runs every test; then builds the
# logic alone under AddressSanitizer and UndefinedBehaviorSanitizer and runs its tests; last, builds
# the fuzz targets and runs each on its kept corpus and seeds and a fixed number of inputs made from them.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

cmake -S . -B build -G Ninja -DHALVORA_WERROR=ON -DHALVORA_FORCE_ASSERTS=ON -DHALVORA_BENCH=OFF >/dev/null
cmake --build build --target check-format
cmake --build build
tools/tidy.sh build
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHALVORA_LOGIC_ONLY=ON -DHALVORA_SANITIZE=ON \
      -DHALVORA_WERROR=ON -DHALVORA_BENCH=OFF >/dev/null
cmake --build build-asan
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --timeout 600)

# A crash, hang, leak or broken property on any input of a kept corpus, or on one of the inputs made
# from them (the same ones every run), fails the check. The running part stays under two minutes.
FUZZ_CI=1 tools/fuzz.sh
