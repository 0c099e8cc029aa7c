#!/usr/bin/env bash
# Builds the command bridge's fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it from the committed seed corpus, for a
# bounded time or a number of runs.
# usage: run_bridge_fuzz.sh BUILD_DIR [SECONDS [RUNS]]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
out="$1/fuzz"
seconds="${2:-30}"
runs="${3:--1}"
lib="$root/shell/src/lib"
mkdir -p "$out/bridge_corpus"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/shell/src" -I"$root/shell" -I"$1/generated" \
  "$here/bridge_fuzz.cpp" "$lib/bridge.cpp" "$lib/call_key.cpp" "$lib/config.cpp" "$lib/page_channel.cpp" \
  "$lib/page_json.cpp" "$lib/page_origin.cpp" "$lib/permissions.cpp" "$lib/utf8.cpp" "$lib/z85.cpp" \
  "$lib"/commands/*.cpp "$root/shell/src/os/posix/random_source.cpp" \
  -o "$out/bridge_fuzz"
# New inputs the run finds go to the build folder; the committed seeds stay as
# they are. The target's own stderr (a line for every call with a wrong key)
# is closed; libFuzzer and the sanitizers still report there.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$out/bridge_fuzz" -max_total_time="$seconds" -runs="$runs" -max_len=4096 -close_fd_mask=2 -print_final_stats=1 \
  "$out/bridge_corpus" "$here/bridge_seeds" 2>&1 | tail -15
