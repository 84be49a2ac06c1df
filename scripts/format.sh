#!/usr/bin/env bash
# Lays out the C and C++ sources of the library, the tests and the tools as
# .clang-format says. With --check, changes nothing and fails when a file is
# laid out otherwise, naming the lines (the test command's check).
# Usage: scripts/format.sh [--check]
source "$(dirname "$0")/lib/common.sh"
cd "$top"

mapfile -t files < <(find common host sizing present plugin resources tests tools -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | LC_ALL=C sort)

case ${1:-} in
  --check)
    report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1) && exit 0
    # clang-format names every column that differs: name each line once.
    finding='^\([^ :]*:[0-9]*\):[0-9]*: error: code should be clang-formatted'
    lines=$(printf '%s\n' "$report" | sed -n "s/$finding.*/\\1/p" | uniq)
    if [ -z "$lines" ]; then
      printf '%s\n' "$report" >&2  # not a layout finding: clang-format's own message
    else
      printf '%s\n' "$lines" | head -n 40 >&2
      echo "format: these lines are not laid out as .clang-format says;" \
        "scripts/format.sh lays them out" >&2
    fi
    exit 1
    ;;
  "") clang-format -i "${files[@]}" ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
