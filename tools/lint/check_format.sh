#!/usr/bin/env bash
# Whether the C and C++ files of shell/, tools/, fuzz/ and bench/ are laid
# out as .clang-format says (Debian's clang-format 14): names each file that
# is not, with the changes it needs. With --fix, lays them out.
# usage: check_format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/../.."
mapfile -t files < <(find shell tools fuzz bench -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) \
  -not -path '*/node_modules/*' | sort)
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
status=0
for file in "${files[@]}"; do
  if ! clang-format "$file" | diff -u --label "$file" --label "$file (as clang-format lays it out)" "$file" -; then
    status=1
  fi
done
if ((status)); then
  echo "check_format: the files above differ from their layout; tools/lint/check_format.sh --fix lays them out" >&2
  exit 1
fi
echo "check_format: ${#files[@]} files as .clang-format lays them out"
