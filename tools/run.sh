#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it on its bundled data (build/app).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build -G Ninja -DHALVORA_BENCH=OFF >/dev/null
cmake --build build
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found. Start the program under Xvfb, for example:"
  echo "  xvfb-run -a -s '-screen 0 1280x800x24' build/app/duzuzidur"
  exit 1
fi
exec build/app/duzuzidur "$@"
