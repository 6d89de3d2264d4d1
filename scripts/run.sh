#!/usr/bin/env bash
# Builds the program and starts it in the current directory (where its tables live).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/build.sh"
build=${TELLWAVE_BUILD_DIR:-$here/build}
exec "$build/app/tellwave" "$@"
