#!/usr/bin/env bash
# Sets up what is missing, builds, and makes the Debian package
# build/solmerand-vuvezo-history-offline_0.1.0_<arch>.deb from the install rules.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
./build.sh
cd build
cpack -G DEB
