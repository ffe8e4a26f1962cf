#!/usr/bin/env bash
# Counts the cases of the settings-file table that the reader and writer of a revision get
# wrong (default: the working tree). Example: scripts/ini-table-differences.sh dda9aa4~1
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if [ $# -ge 1 ]; then
  git -C "$root" show "$1:framework/ini_file.cpp" > "$tmp/ini_file.cpp"
else
  cp "$root/framework/ini_file.cpp" "$tmp/ini_file.cpp"
fi
f="$root/framework"
g++ -std=c++20 -O1 -I"$root" -I/usr/src/googletest/googletest/include \
  "$root/scripts/ini_table_differences.cpp" "$tmp/ini_file.cpp" "$f/conversions.cpp" "$f/text.cpp" \
  "$f/ini_text_encoding.cpp" "$f/code_page_linux.cpp" "$f/utf16_text.cpp" "$f/ini_document.cpp" \
  -o "$tmp/count"
"$tmp/count"
