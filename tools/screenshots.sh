#!/usr/bin/env bash
# Renders every page and window of the program to data/app/data/help/images/*.png (the pictures of the help pages) without a display.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja -DHALVORA_BENCH=OFF >/dev/null
cmake --build build --target halvora-screenshots halvora_stage_data
QT_QPA_PLATFORM=offscreen build/tools/screenshots/halvora-screenshots build/app data/app/data/help/images
