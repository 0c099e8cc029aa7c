#!/usr/bin/env bash
# Sets up what is missing, builds the Linux program, and makes the Debian
# package build/solmerand-vuvezo-history-offline_0.1.0_<arch>.deb from the
# install rules.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
cd build
cpack -G DEB
