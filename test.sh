#!/usr/bin/env bash
# Sets up what is missing (all of it: what ./run.sh sets up and what the
# tests, the Windows program and the packages need), builds everything, and
# runs every test: unit tests of the shell's core, the linters, the data
# audit, browser tests through page_server, the real program under Xvfb, the
# Windows program under Wine and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh
./build.sh
cd build
ctest --output-on-failure "$@"
