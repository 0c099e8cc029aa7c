#!/usr/bin/env bash
# Builds the page protocol's fuzz target with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs it for a bounded time.
# usage: run_fuzz.sh BUILD_DIR [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
out="$1/fuzz"
seconds="${2:-30}"
mkdir -p "$out/corpus"
lib="$root/shell/src/lib"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root/shell/src" \
  "$here/page_protocol_fuzz.cpp" "$lib/page_protocol.cpp" "$lib/utf8.cpp" "$lib/content_type.cpp" "$lib/bundle.cpp" \
  $(pkg-config --cflags --libs libbrotlienc libbrotlidec) -o "$out/page_protocol_fuzz"
# Seeds: the shapes of request paths that matter.
for seed in "/" "/index" "/json/history.json?day=13#top" "/json//./history.json/" "/%68istory" "/a\\b/../c" "/%FF%C3"; do
  printf '%s' "$seed" > "$out/corpus/$(printf '%s' "$seed" | md5sum | cut -c1-12)"
done
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  "$out/page_protocol_fuzz" -max_total_time="$seconds" -max_len=512 -print_final_stats=1 "$out/corpus" 2>&1 | tail -15
