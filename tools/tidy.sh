#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) over the logic libraries against a build folder's compile commands.
# Any finding fails the run.   tools/tidy.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
tidy="$(command -v clang-tidy || command -v clang-tidy-14)"
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure the build first" >&2; exit 2; }
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
git ls-files 'src/core/*.cpp' 'src/store/*.cpp' 'src/engines/*.cpp' 'src/intake/*.cpp' 'src/submit/*.cpp' \
    'src/reports/*.cpp' 'src/options/*.cpp' 'src/workspace/*.cpp' 'src/scheduler/*.cpp' 'src/ranking/*.cpp' \
    'src/metatags/*.cpp' 'src/doorway/*.cpp' 'src/update/*.cpp' 'src/indexnow/*.cpp' |
  xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet >"$log" 2>&1 || status=$?
# clang-tidy counts what it suppressed in the system headers; only the findings matter.
grep -v -E '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^Use -system-headers' "$log" || true
exit "$status"
