#!/usr/bin/env bash
# Fails when a C++ source differs from the repository's .clang-format.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
cd "$here"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "format check: every source matches .clang-format"
