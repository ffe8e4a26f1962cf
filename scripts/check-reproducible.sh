#!/usr/bin/env bash
# Shows that a release can be rebuilt bit for bit: clones the current commit twice, into two
# folders of different names and depths, builds in each and compares the results byte for byte.
#   scripts/check-reproducible.sh          both clones run scripts/package.sh; the zips compared
#   scripts/check-reproducible.sh --exes   both clones build only the two Velmora.exe (quicker)
# Set CCACHE_DISABLE=1 to have every object compiled anew in both clones.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-zip}
commit=$(git rev-parse HEAD)
# The time the exes' headers carry (objcopy writes it when it strips them), as the release has it.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct)}
work=$(mktemp -d /tmp/velmora-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
clones=("$work/a/Velmora" "$work/second/clone/Velmora-b")
for clone in "${clones[@]}"; do
  git clone -q --no-hardlinks "$(git rev-parse --show-toplevel)" "$clone"
  git -C "$clone" checkout -q --detach "$commit"
  echo "== $clone at $commit"
  if [ "$mode" = "--exes" ]; then
    for preset in windows-x64 windows-x86; do
      (cd "$clone" && cmake --preset "$preset" >/dev/null &&
       cmake --build --preset "$preset" -j"$(nproc)" --target Velmora >/dev/null)
    done
  else
    (cd "$clone" && bash scripts/package.sh >"$clone.log" 2>&1) || { tail -n 30 "$clone.log"; exit 1; }
    tail -n 3 "$clone.log"
  fi
done
if [ "$mode" = "--exes" ]; then
  files=(build/windows-x64/Velmora.exe build/windows-x64/Velmora.exe.debug
         build/windows-x86/Velmora.exe build/windows-x86/Velmora.exe.debug)
else
  # The zip, the file with its hash beside it and the package managers' manifests (in folders).
  mapfile -t files < <(cd "${clones[0]}" && find dist -type f | sort)
fi
status=0
for f in "${files[@]}"; do
  a=$(sha256sum <"${clones[0]}/$f" | cut -d' ' -f1)
  b=$(sha256sum <"${clones[1]}/$f" | cut -d' ' -f1)
  if [ "$a" = "$b" ]; then echo "same    $a  $f"; else echo "DIFFER  $a $b  $f"; status=1; fi
done
exit $status
