#!/usr/bin/env bash
# Configures and builds into ./build.
#   build.sh program   only what ./run.sh needs: the Linux program, and the
#                      small tool that closes its window under Xvfb
#   build.sh           everything: the Linux program, tools and tests, then
#                      the Windows program and its tests, cross-built with
#                      mingw-w64 into ./build/windows (it takes the bundler
#                      from ./build)
set -euo pipefail
cd "$(dirname "$0")"
if [[ "${1:-}" == program ]]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  exec cmake --build build -j"$(nproc)" --target solmerand_vuvezo_history_offline close_window
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build build -j"$(nproc)"
cmake -S . -B build/windows -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
  -DSHELL_HOST_BUNDLER="$PWD/build/tools/bundler/bundler" >/dev/null
cmake --build build/windows -j"$(nproc)"
