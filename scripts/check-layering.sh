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
exit $((failed || refused != planted))
