#!/usr/bin/env bash
# Whether the C and C++ files of shell/, tools/, fuzz/ and bench/ are laid
# out as .clang-format says (Debian's clang-format 14): names each file that
# is not, with the changes it needs. With --fix, lays them out.
# The whole tree is laid out so, so any change that is not shows here.
# usage: check_format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/../.."
mapfile -t files < <(find shell tools fuzz bench -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) \
  -not -path '*/node_modules/*' | sort)
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One run over every file; the changes are shown only for the files it names.
if clang-format --dry-run -Werror "${files[@]}" 2>/dev/null; then
  echo "check_format: ${#files[@]} files as .clang-format lays them out"
  exit 0
fi
for file in "${files[@]}"; do
  clang-format "$file" | diff -u --label "$file" --label "$file (as clang-format lays it out)" "$file" - || true
done
echo "check_format: the files above differ from their layout; tools/lint/check_format.sh --fix lays them out" >&2
exit 1
