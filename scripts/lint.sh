#!/usr/bin/env bash
# The code's habits: clang-format's layout on every C++ file, and clang-tidy's checks
# (.clang-tidy) on every source of the program, against the build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${files[@]}"
echo "clang-format: ${#files[@]} files as formatted"

[ -f build/compile_commands.json ] || { echo "$0: build first (scripts/setup.sh)" >&2; exit 1; }
mapfile -t sources < <(git ls-files 'app/*.cpp' 'unit/*.cpp' 'quiz/*.cpp' 'media/*.cpp' 'platform/*.cpp' \
    'demo/*.cpp')
run-clang-tidy -quiet -j "$(nproc)" -p build "${sources[@]/#/$PWD/}" >/tmp/quelmorin-tidy.log 2>&1 ||
    { grep -E "warning:|error:" /tmp/quelmorin-tidy.log | sort -u; exit 1; }
echo "clang-tidy: ${#sources[@]} sources clean"
