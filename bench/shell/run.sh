#!/usr/bin/env bash
# Prints the bundle decode figures beside the brotli command-line tool.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cmake --build "$root/build" --target bundle_decode_bench >/dev/null
"$root/build/bench/shell/bundle_decode_bench" "${1:-9}"
