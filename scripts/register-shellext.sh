#!/usr/bin/env bash
# Registers the Explorer extension QLSHEXT.dll in the current Wine prefix
# (WINEPREFIX, WINE64 or wine64 as the environment says) as the context-menu
# handler of folders and drives; with --remove deletes what it wrote.
#   scripts/register-shellext.sh [--remove] PATH/TO/QLSHEXT.dll
set -euo pipefail
remove=0
if [ "${1:-}" = "--remove" ]; then
  remove=1
  shift
fi
if [ $# -ne 1 ]; then
  echo "usage: $0 [--remove] QLSHEXT.dll" >&2
  exit 2
fi
wine=${WINE64:-wine64}
clsid='{A30A1020-5410-11D0-8618-444553540000}'
class_key="HKCR\\CLSID\\$clsid"
handlers=("HKCR\\Directory\\shellex\\ContextMenuHandlers\\QLNewContainer"
          "HKCR\\Drive\\shellex\\ContextMenuHandlers\\QLNewContainer")
approved='HKLM\Software\Microsoft\Windows\CurrentVersion\Shell Extensions\Approved'

reg() { WINEDEBUG=-all "$wine" reg "$@" >/dev/null; }

if [ $remove = 1 ]; then
  # What is not there is not an error: the removal may run twice.
  reg delete "$class_key" /f || true
  for k in "${handlers[@]}"; do reg delete "$k" /f || true; done
  reg delete "$approved" /v "$clsid" /f || true
  exit 0
fi

dll=$1
if [ ! -f "$dll" ]; then
  echo "$0: no file $dll" >&2
  exit 1
fi
winpath=$(WINEDEBUG=-all "$wine" winepath -w "$(cd "$(dirname "$dll")" && pwd)/$(basename "$dll")" 2>/dev/null | tr -d '\r')
reg add "$class_key" /ve /d "QL New Container" /f
reg add "$class_key\\InprocServer32" /ve /d "$winpath" /f
reg add "$class_key\\InprocServer32" /v ThreadingModel /d Apartment /f
for k in "${handlers[@]}"; do reg add "$k" /ve /d "$clsid" /f; done
reg add "$approved" /v "$clsid" /d "QL New Container" /f
