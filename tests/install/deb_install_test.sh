#!/usr/bin/env bash
# Installs the Debian package the way a user does (apt-get install ./FILE),
# checks the installed menu entry and metadata, starts the installed program
# under Xvfb and sees it draw the chat of day 12, starts it again from its
# menu entry, then removes the package and checks that no file of it is left.
#
# The machine ends as it began: the run is skipped where it would replace an
# installed copy or upgrade a package, whatever apt adds for it is purged
# again, the program keeps its profile in a folder of the test, and the
# package is purged even when a check fails.
#
# usage: deb_install_test.sh PACKAGE_FILE WINDOW_TEST CLOSE_WINDOW_TOOL TEST_HOST SCREENSHOT_DIR
set -euo pipefail
deb=$(realpath "$1") window_test=$2 closer=$3 test_host=$4 shots=$5
package=solmerand-vuvezo-history-offline
program=/usr/bin/solmerand_vuvezo_history_offline
app_id=org.solmerand.history
skip=77

say() { echo "deb_install: $*"; }
status_of() { dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null || echo not-installed; }
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=300 "$@"; }

if ((EUID != 0)); then say "skipped: installing a package needs root"; exit $skip; fi

# One run at a time on this machine: another build tree's run would install
# its own copy under this one. The lock is taken on the package database's
# folder, so the run leaves no lock file behind.
exec 9</var/lib/dpkg
flock 9

if [[ "$(status_of $package)" != not-installed ]]; then
  say "skipped: $package is already on this machine ($(status_of $package)); it is left as it is"
  exit $skip
fi

# A folder apt's unprivileged download user can read, for the package file.
work=$(mktemp -d)
chmod 755 "$work"
cp "$deb" "$work/"
local_deb="$work/$(basename "$deb")"
chmod 644 "$local_deb"

# What apt would add besides the package: removed again at the end. An
# upgrade could not be undone, so the run stops short of it.
plan=$(apt-get install -s -o Debug::NoLocking=1 "$local_deb" | grep '^Inst ' || true)
if grep -q '^Inst [^ ]* \[' <<<"$plan"; then
  rm -rf "$work"
  say "skipped: installing would upgrade packages of this machine:"; echo "$plan"
  exit $skip
fi
extras=$(awk -v p="$package" '$2 != p {print $2}' <<<"$plan")

cleanup() {
  local status=$?
  if [[ "$(status_of $package)" != not-installed ]]; then apt_get purge "$package" >/dev/null || status=1; fi
  for extra in $extras; do
    if [[ "$(status_of "$extra")" != not-installed ]]; then apt_get purge "$extra" >/dev/null || status=1; fi
  done
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT
# Stopped from outside (Ctrl-C, a test timeout's TERM): stop the program's
# run and clean up at once. The shell acts on a signal only between
# commands, so the long run waits in the background.
child=
trap '[[ -n "$child" ]] && kill -TERM "$child" 2>/dev/null; exit 143' TERM INT HUP
in_background() { "$@" & child=$!; wait "$child"; }

say "installing $(basename "$deb")${extras:+ with $extras}"
apt_get install "$local_deb"
[[ "$(dpkg-query -W -f='${Status}' $package)" == "install ok installed" ]]

say "the installed program is the one the menu entry names"
[[ "$(command -v solmerand_vuvezo_history_offline)" == "$program" ]]
desktop-file-validate /usr/share/applications/$app_id.desktop
appstreamcli validate --no-net /usr/share/metainfo/$app_id.metainfo.xml

say "starting $program under Xvfb"
xdg="$work/xdg"
mkdir -p "$xdg"
XDG_DATA_HOME="$xdg/data" XDG_CACHE_HOME="$xdg/cache" XDG_CONFIG_HOME="$xdg/config" \
  in_background timeout -k 10 420 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  python3 "$window_test" "$program" "$closer" "$test_host" "$shots" -k title_size_and_icon -k chat_of_day_12
# It ran with the test's folders, so nothing went into the real home.
[[ -d "$xdg/data/$app_id" ]]

say "starting it from its menu entry, as a desktop does"
XDG_DATA_HOME="$xdg/data" XDG_CACHE_HOME="$xdg/cache" XDG_CONFIG_HOME="$xdg/config" \
  in_background timeout -k 10 120 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash -c '
    set -euo pipefail
    gio launch "$1"
    window=$(xdotool search --sync --onlyvisible --name "^Solmerand Zezuzi - History 2024\$" | head -1)
    pid=$(xprop -id "$window" _NET_WM_PID | grep -o "[0-9]*\$")
    [[ "$(readlink "/proc/$pid/exe")" == "$2" ]]
    "$3" "$window"
    while kill -0 "$pid" 2>/dev/null; do sleep 0.2; done' \
  _ /usr/share/applications/$app_id.desktop "$program" "$closer"

say "removing the package"
apt_get purge "$package"
[[ "$(status_of $package)" == not-installed ]]
left=()
while read -r path; do
  [[ -e "$path" || -L "$path" ]] && left+=("$path")
done < <(dpkg-deb --contents "$local_deb" | awk '$1 !~ /^d/ {print substr($6, 2)}')
[[ -e /usr/share/doc/$package ]] && left+=("/usr/share/doc/$package")
if ((${#left[@]})); then
  say "left behind after removal: ${left[*]}"
  exit 1
fi
say "installed, ran and removed cleanly"
