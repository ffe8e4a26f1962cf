#!/usr/bin/env bash
# Checks the winget and Scoop manifests the release writes, on a zip of the two built exes made
# as scripts/package.sh makes the release zip (without the guides, whose pictures take minutes):
# every field their formats require, both architectures, the zip's SHA-256. Then shows that the
# check notices a zip that is not the one the manifests were written for.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -nE 's/^#define VELMORA_VERSION_TEXT "([^"]*)"$/\1/p' framework/version.h)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/Velmora-$version
mkdir -p "$stage/Windows-64bit" "$stage/Windows-32bit"
cp build/windows-x64/Velmora.exe "$stage/Windows-64bit/"
cp build/windows-x86/Velmora.exe "$stage/Windows-32bit/"
cp LICENSE "$stage/LICENSE.txt"
cp CHANGELOG.md "$stage/CHANGELOG.md"
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 0) \
  python3 scripts/release_zip.py "$stage" "$work/Velmora-$version.zip" >/dev/null
python3 scripts/write_manifests.py "$work/Velmora-$version.zip" "$version" "$work/out" \
  "$(python3 scripts/check_imports.py --print-version)" >/dev/null
/usr/bin/python3 scripts/check_manifests.py "$work/Velmora-$version.zip" "$work/out"
printf 'x' >>"$work/Velmora-$version.zip"
if /usr/bin/python3 scripts/check_manifests.py "$work/Velmora-$version.zip" "$work/out" >/dev/null; then
  echo "FAIL the manifests' check took a zip they were not written for"; exit 1
fi
echo "ok the check refuses a zip the manifests were not written for"
