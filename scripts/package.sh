#!/usr/bin/env bash
# Builds the release zip, dist/Velmora-<version>.zip: the 64-bit and the 32-bit Velmora.exe
# (each in a folder named after the Windows it is for), the user guide in Japanese and in
# English, each as one HTML file with pictures of the program as it is in that language (taken
# under Wine by docs/pictures.sh), the licence, and SHA256SUMS for all of them. Beside the zip,
# dist/Velmora-<version>.zip.sha256 holds the zip's own SHA-256, to publish with it, and
# dist/winget/ and dist/scoop/ the package managers' manifests of the zip. The version
# comes from framework/version.h; every date in the zip is the commit's, so two runs on the same
# commit give the same bytes (scripts/check-reproducible.sh shows it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
version=$(sed -nE 's/^#define VELMORA_VERSION_TEXT "([^"]*)"$/\1/p' framework/version.h)
[ -n "$version" ] || { echo "framework/version.h gives no version" >&2; exit 1; }
git diff --quiet HEAD -- 2>/dev/null ||
  echo "warning: the work tree differs from its commit; the zip is not that commit's" >&2
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}

for preset in windows-x64 windows-x86; do
  echo "== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$(nproc)" --target Velmora
done

stage=build/package/Velmora-$version
rm -rf build/package
mkdir -p "$stage/Windows-64bit" "$stage/Windows-32bit"
cp build/windows-x64/Velmora.exe "$stage/Windows-64bit/Velmora.exe"
cp build/windows-x86/Velmora.exe "$stage/Windows-32bit/Velmora.exe"
sed 's/$/\r/' LICENSE >"$stage/LICENSE.txt"
sed 's/$/\r/' CHANGELOG.md >"$stage/CHANGELOG.md"  # what each version changed

bash docs/pictures.sh build/guide-pictures ja
python3 docs/build_guide.py docs/guide.md build/guide-pictures "$version" "$stage/Velmora-guide.html"
bash docs/pictures.sh build/guide-pictures-en en
python3 docs/build_guide.py docs/guide.en.md build/guide-pictures-en "$version" \
  "$stage/Velmora-guide-en.html"

mkdir -p dist
zip=dist/Velmora-$version.zip
python3 scripts/release_zip.py "$stage" "$zip"
echo "$zip: $(stat -c %s "$zip") bytes"
echo "Velmora.exe 64-bit: $(stat -c %s "$stage/Windows-64bit/Velmora.exe") bytes," \
     "32-bit: $(stat -c %s "$stage/Windows-32bit/Velmora.exe") bytes;" \
     "$(find build/guide-pictures build/guide-pictures-en -name '*.png' | wc -l) pictures"
(cd dist && sha256sum --check --quiet "${zip#dist/}.sha256")
cat "$zip.sha256"
# The winget manifest set and the Scoop manifest of this zip, checked as the test run checks them.
rm -rf dist/winget dist/scoop
python3 scripts/write_manifests.py "$zip" "$version" dist "$(python3 scripts/check_imports.py --print-version)"
/usr/bin/python3 scripts/check_manifests.py "$zip" dist
