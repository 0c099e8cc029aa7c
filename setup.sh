#!/usr/bin/env bash
# Installs whatever this machine lacks to build, run and test the program
# (Debian, as root). Safe to run again: it only installs what is missing.
set -euo pipefail
cd "$(dirname "$0")"

APT_PACKAGES=(
  build-essential cmake pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev brotli nlohmann-json3-dev
  libgtest-dev clang libclang-rt-14-dev
  xvfb xdotool x11-utils imagemagick file
  chromium python3
  fonts-comfortaa
  desktop-file-utils appstream lintian libglib2.0-bin
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools dpkg-dev
  wine wine64 python3-pefile wixl msitools
)
# Node.js may come from elsewhere (its own npm inside): only its absence counts.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  APT_PACKAGES+=(nodejs npm)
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

# The page's script libraries, the browser-test driver and the JavaScript
# linter come from npm at the versions pinned in the lock files.
for dir in page tests .; do
  if [[ -f "$dir/package-lock.json" ]]; then
    if [[ ! -d "$dir/node_modules" ]] || ! cmp -s "$dir/package-lock.json" "$dir/node_modules/.package-lock.json" 2>/dev/null; then
      (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    fi
  fi
done
