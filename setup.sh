#!/usr/bin/env bash
# Installs whatever this machine lacks (Debian, as root). Safe to run again:
# it only installs what is missing.
#   setup.sh run   what building and running the Linux program needs
#                  (./run.sh), with Xvfb and the screenshot tools where there
#                  is no display
#   setup.sh       all of it: that, and what the tests, the Windows program
#                  and the packages need (./test.sh, ./package.sh)
set -euo pipefail
cd "$(dirname "$0")"
mode="${1:-all}"

# Building and running the Linux program.
APT_PACKAGES=(
  build-essential cmake pkg-config python3
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev nlohmann-json3-dev
  fonts-comfortaa
)
# Node.js may come from elsewhere (its own npm inside): only its absence counts.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  APT_PACKAGES+=(nodejs npm)
fi
# The page's script libraries come from npm at the versions pinned in the lock file.
NPM_FOLDERS=(page)

if [[ "$mode" != run || ( -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ) ]]; then
  # A virtual display, and what waits for the page and saves a screenshot.
  APT_PACKAGES+=(xvfb xdotool x11-utils imagemagick)
fi
if [[ "$mode" != run ]]; then
  APT_PACKAGES+=(
    libgtest-dev clang libclang-rt-14-dev clang-format clang-tidy brotli file
    chromium poppler-utils
    desktop-file-utils appstream lintian libglib2.0-bin
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools dpkg-dev
    wine wine64 python3-pefile wixl msitools
  )
  # The browser-test driver and the JavaScript linter.
  NPM_FOLDERS+=(tests .)
fi

missing=()
for p in "${APT_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

for dir in "${NPM_FOLDERS[@]}"; do
  if [[ -f "$dir/package-lock.json" ]]; then
    if [[ ! -d "$dir/node_modules" ]] || ! cmp -s "$dir/package-lock.json" "$dir/node_modules/.package-lock.json" 2>/dev/null; then
      (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    fi
  fi
done
