#!/usr/bin/env bash
# Fetches the upstream source of a Debian source package and unpacks it, for
# libraries that the Windows build compiles itself (no Windows binaries of
# them exist in Debian). apt keeps its lists in a folder of our own, so the
# system's apt state is left alone; apt checks the signed indexes and the
# files' hashes as for any download.
#
# usage: fetch_debian_source.sh PACKAGE WORK_DIR
# Prints the folder of the unpacked source on its last line.
set -euo pipefail
package="$1"
work="$(mkdir -p "$2" && cd "$2" && pwd)"

state="$work/apt"
mkdir -p "$state/sources" "$state/lists/partial" "$state/archives/partial"

# The same archives, suites and keys as the system's binary entries, as source entries.
: >"$state/sources/src.sources"
for f in /etc/apt/sources.list.d/*.sources; do
  [[ -e "$f" ]] || continue
  sed -e 's/^Types:.*/Types: deb-src/' "$f" >>"$state/sources/src.sources"
  echo >>"$state/sources/src.sources"
done
if [[ -f /etc/apt/sources.list ]]; then
  grep -E '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' >"$state/sources/src.list" || true
  [[ -s "$state/sources/src.list" ]] || rm -f "$state/sources/src.list"
fi

opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$state/sources"
      -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache" -o "Dir::Cache::archives=$state/archives"
      -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
mkdir -p "$state/cache"
apt-get "${opts[@]}" -qq update >&2
mkdir -p "$work/download"
# Security and update suites first; a mirror may lack some suites' pool
# files, so the release's own suite is the fallback.
suites=$(grep -hE '^(Suites:|deb-src )' "$state/sources/"* | sed -E 's/^Suites://; s/^deb-src +[^ ]+ +([^ ]+).*/\1/' | tr ' ' '\n' | grep -v '^$' |
  awk '{ rank = /-security$/ ? 0 : (/-updates$/ ? 1 : 2); print rank, $0 }' | sort -n -s -k1,1 | awk '{print $2}' | uniq)
fetched=
for suite in $suites; do
  rm -rf "$work/download" && mkdir -p "$work/download"
  if (cd "$work/download" && apt-get "${opts[@]}" -qq source --download-only "$package/$suite" >/dev/null 2>&1); then
    fetched=$suite
    break
  fi
done
[[ -n "$fetched" ]] || { echo "fetch_debian_source: $package could not be fetched from any suite" >&2; exit 1; }
echo "fetch_debian_source: $(basename "$(ls "$work/download/"*.dsc)") from $fetched" >&2

# Unpack with Debian's patches applied (apt has checked the files' hashes).
rm -rf "$work/src" && mkdir -p "$work/src"
dsc=$(ls "$work/download/"*.dsc | head -n1)
(cd "$work/src" && dpkg-source --no-check -x "$dsc" "$package" >/dev/null)
echo "$work/src/$package"
