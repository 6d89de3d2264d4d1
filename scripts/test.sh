#!/usr/bin/env bash
# Builds everything and runs every test under the offscreen platform.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/build.sh"
build=${TELLWAVE_BUILD_DIR:-$here/build}
cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error --parallel "$(nproc)" "$@"
