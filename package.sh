#!/usr/bin/env bash
# Sets up what is missing, builds the Linux program, and makes the Debian
# package build/solmerand-vuvezo-history-offline_0.1.0_<arch>.deb from the
# install rules. With "msi": builds both programs and makes the Windows
# installer build/windows/solmerand-vuvezo-history-offline-0.1.0.msi.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
if [[ "${1:-}" == "msi" ]]; then
  ./build.sh
  exec cmake --build build/windows --target msi
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
cd build
cpack -G DEB
