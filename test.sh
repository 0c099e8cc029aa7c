#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test: unit tests of the
# shell's core, the data audit, browser tests through page_server, the real
# program under Xvfb and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
./build.sh
cd build
ctest --output-on-failure "$@"
