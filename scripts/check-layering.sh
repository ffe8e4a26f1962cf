#!/usr/bin/env bash
# Shows that the build itself keeps the subsystems off the platform. In a scratch copy of the
# sources, configured as the windows-x64 preset is, each escape below is planted in turn at the
# top of a portable subsystem file, and the compile of that file, run with the build's own
# command (checked for errors only, stopped at the first, no code made), must fail; the file as it
# is must compile.
set -uo pipefail
cd "$(dirname "$0")/.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/src"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$scratch/src"
if ! out=$(cmake -S "$scratch/src" -B "$scratch/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
             -DCMAKE_TOOLCHAIN_FILE="$scratch/src/cmake/mingw-x86_64.cmake" \
             -DCMAKE_EXPORT_COMPILE_COMMANDS=ON 2>&1); then
  echo "$out"
  echo "layering check: the scratch copy does not configure"
  exit 1
fi

# The build's own command for a source file (by its path in the sources).
compile_command() {  # compile_command REL-PATH
  python3 - "$scratch/build/compile_commands.json" "$1" <<'PY'
import json, shlex, sys
entries, rel = json.load(open(sys.argv[1])), sys.argv[2]
for e in entries:
    if e["file"].endswith("/" + rel):
        print("cd %s && %s -fsyntax-only -Wfatal-errors" % (shlex.quote(e["directory"]), e["command"]))
        break
PY
}

# Every escape named in the layering rule, as one line each (\n for a second line).
escapes=(
  '#include "win32/win32_backend.h"'
  '#include "../win32/win32_backend.h"'
  '#include "./win32/handles.h"'
  '#include "headless/headless_backend.h"'
  '#include "../headless/headless_backend.h"'
  '#include <windows.h>'
  '#include "windows.h"'
  '#include <winuser.h>'
  '#include "framework/application.h"\nvoid Escape() { Application->Platform ().WakeUp(); }'
  'extern "C" __declspec(dllimport) int __stdcall MessageBeep(unsigned);'
)
# A portable file of each subsystem: every escape in the first, the backend's header and the
# Windows header in the others.
files=(app/settings_file.cpp settings/show_setting_form.cpp controls/show_about_form.cpp
       probe/free_resource_percent.cpp optimiser/defrag_progress.cpp system/proc_text.cpp)
refused=0 planted=0 failed=0
for file in "${files[@]}"; do
  command=$(compile_command "$file")
  if [ -z "$command" ]; then echo "FAIL  $file is in no target of the build"; failed=1; continue; fi
  if ! out=$(bash -c "$command" 2>&1); then
    echo "$out" | head -20
    echo "FAIL  $file does not compile as it is"
    failed=1
    continue
  fi
  cp "$scratch/src/$file" "$scratch/original"
  for escape in "${escapes[@]}"; do
    [ "$file" = "${files[0]}" ] || [[ "$escape" == '#include "../win32/win32_backend.h"' || "$escape" == '#include <windows.h>' ]] || continue
    { printf '%b\n' "$escape"; cat "$scratch/original"; } >"$scratch/src/$file"
    planted=$((planted + 1))
    if out=$(bash -c "$command" 2>&1); then
      echo "FAIL  compiled: $file with ${escape%%\\n*}"
      failed=1
    else
      refused=$((refused + 1))
      echo "ok    refused: $file with ${escape%%\\n*}: $(grep -m1 -E 'error' <<<"$out" | sed -E 's/^[^ ]* //' | cut -c1-100)"
    fi
  done
  cp "$scratch/original" "$scratch/src/$file"
done
echo "layering: the build refused $refused of $planted planted escapes"

# The builds that only run tests compile the layers in batches, each batch beginning with the
# poison (cmake/batches.cmake). Configured so, natively: each file above, as it is, compiles in
# its batch, and a Windows function declared by hand at its top (and, in the first, a call past
# the framework) fails the batch, whatever files come before it there.
if ! out=$(cmake -S "$scratch/src" -B "$scratch/batched" -G "Unix Makefiles" -DVELMORA_UNITY_LAYERS=ON \
             -DCMAKE_EXPORT_COMPILE_COMMANDS=ON 2>&1); then
  echo "$out"
  echo "layering check: the batched scratch copy does not configure"
  exit 1
fi
batch_command() {  # batch_command REL-PATH: the compile of the batch that holds that file
  python3 - "$scratch/batched" "$1" <<'PY'
import glob, json, shlex, sys
build, rel = sys.argv[1], sys.argv[2]
batch = next((b for b in sorted(glob.glob(build + "/batches/*/*/batch_*.cpp"))
              if '/%s"' % rel in open(b).read()), None)
for e in json.load(open(build + "/compile_commands.json")) if batch else []:
    if e["file"] == batch:
        print("cd %s && %s -fsyntax-only -Wfatal-errors" % (shlex.quote(e["directory"]), e["command"]))
        break
PY
}
batched_escapes=('extern "C" int MessageBeep(unsigned);'
                 '#include "framework/application.h"\nvoid Escape() { Application->Platform ().WakeUp(); }')
batch_refused=0 batch_planted=0
for file in "${files[@]}"; do
  command=$(batch_command "$file")
  if [ -z "$command" ]; then echo "FAIL  $file is in no batch of the batched build"; failed=1; continue; fi
  if ! out=$(bash -c "$command" 2>&1); then
    echo "$out" | head -20
    echo "FAIL  the batch of $file does not compile as it is"
    failed=1
    continue
  fi
  cp "$scratch/src/$file" "$scratch/original"
  for escape in "${batched_escapes[@]}"; do
    [ "$file" = "${files[0]}" ] || [ "$escape" = "${batched_escapes[0]}" ] || continue
    { printf '%b\n' "$escape"; cat "$scratch/original"; } >"$scratch/src/$file"
    batch_planted=$((batch_planted + 1))
    if out=$(bash -c "$command" 2>&1); then
      echo "FAIL  compiled in its batch: $file with ${escape%%\\n*}"
      failed=1
    else
      batch_refused=$((batch_refused + 1))
      echo "ok    refused in its batch: $file with ${escape%%\\n*}: $(grep -m1 -E 'error' <<<"$out" | sed -E 's/^[^ ]* //' | cut -c1-100)"
    fi
  done
  cp "$scratch/original" "$scratch/src/$file"
done
echo "layering: the batched build refused $batch_refused of $batch_planted planted escapes"
exit $((failed || refused != planted || batch_refused != batch_planted))
