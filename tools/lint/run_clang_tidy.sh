#!/usr/bin/env bash
# clang-tidy (Debian's, version 14) with the checks of .clang-tidy over every
# source file of the portable core, shell/src/lib, as the build compiles it;
# any finding fails.
# usage: run_clang_tidy.sh BUILD_DIR   (a configured build: compile_commands.json)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "$1" && pwd)"
mapfile -t files < <(find "$root/shell/src/lib" -name '*.cpp' | sort)
# Two at a time (the machines have two cores); xargs fails when any run does.
printf '%s\n' "${files[@]}" | xargs -P 2 -n 4 clang-tidy -p "$build" --quiet
echo "run_clang_tidy: ${#files[@]} files of shell/src/lib, no finding"
