#!/usr/bin/env bash
# Sets up what is missing to build and run the Linux program (no more: the
# tests' set-up is ./test.sh's), builds it, and runs it. On a machine without
# a display it runs under a virtual display and saves a screenshot of the
# window once the page has settled.
set -euo pipefail
cd "$(dirname "$0")"
./setup.sh run
./build.sh program
program=./build/solmerand_vuvezo_history_offline

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec "$program"
fi

shot="${SCREENSHOT:-$PWD/build/window.png}"
echo "run: no display here; running under Xvfb, screenshot to $shot"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
  program="$1"; shot="$2"
  "$program" & pid=$!
  # Wait until the screen stops changing: the page has loaded and drawn.
  previous=""; stable=0
  for i in $(seq 1 60); do
    sleep 1
    import -window root "$shot.tmp.png" 2>/dev/null || continue
    sum=$(md5sum < "$shot.tmp.png")
    if [[ "$sum" == "$previous" ]]; then stable=$((stable + 1)); else stable=0; fi
    previous="$sum"
    (( i >= 6 && stable >= 3 )) && break
  done
  mv "$shot.tmp.png" "$shot"
  window=$(xdotool search --name "^Solmerand Zezuzi - History 2024$" | head -1)
  echo "run: window $window: $(xwininfo -id "$window" | grep -E "Width|Height" | tr -s " " | tr "\n" " ")"
  "$(dirname "$program")/close_window" "$window" 2>/dev/null || kill "$pid"
  wait "$pid"; echo "run: program exited with status $?"
' _ "$program" "$shot"
echo "run: screenshot saved to $shot"
