#!/usr/bin/env bash
# Configures and builds everything: the Linux program, tools and tests into
# ./build, then the Windows program and its tests, cross-built with
# mingw-w64, into ./build/windows (it takes the bundler from ./build).
set -euo pipefail
cd "$(dirname "$0")"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
cmake -S . -B build/windows -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DSHELL_HOST_BUNDLER="$PWD/build/tools/bundler/bundler" >/dev/null
cmake --build build/windows -j"$(nproc)"
