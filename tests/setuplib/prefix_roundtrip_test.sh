#!/usr/bin/env bash
# The product installed and removed again in a Wine prefix of its own (a
# copy of the test rig's): while installed, `wine64 uninstaller --list`
# names it; after the uninstall the prefix's files outside the temporary
# folders and its registry are as before the installation, Wine's own
# bookkeeping left aside. Arguments: the source tree and the build tree.
set -uo pipefail
src=$1
build=$2
export QLMX_BUILD_DIR=$build
# shellcheck source=/dev/null
source "$src/cmake/wine-env.sh" env
rig=$WINEPREFIX
work=$(mktemp -d /tmp/qlprefix.XXXXXX)
export WINEPREFIX=$work/prefix
cleanup() {
  "$WINESERVER" -k >/dev/null 2>&1
  timeout 30 "$WINESERVER" -w >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
# The rig's prefix is copied when its registry is on the disk; a prefix the
# rig's server made moments ago may hold it in memory only, and then one of
# our own is made.
if [ -f "$rig/system.reg" ]; then
  cp -a "$rig" "$WINEPREFIX"
else
  "$WINE64" wineboot -i </dev/null >/dev/null 2>&1 || { echo "no prefix could be made"; exit 1; }
fi
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# Wine's own bookkeeping: the times of keys and values, and what Wine and
# its desktop note about any program that ran (window positions, the
# desktop's settings, recently used lists, device, driver and font caches).
filter_reg() {
  sed -E -e 's/^(\[.*\]) [0-9]+$/\1/' -e '/^#time=/d' "$1" |
    awk '
      /^\[/ { skip = ($0 ~ /\\\\Wine\\\\|DeviceClasses|Control\\\\Class\\\\|Enum\\\\|\\\\Explorer\\\\|ShellNoRoam|MountedDevices|NetworkCards|\\\\Fonts\]|Dynamic DST|Time Zones|Session Manager/) }
      !skip'
}
# Wine's desktop process stays while the server runs: the server is ended
# (it writes the registry as it goes) before each look.
stop_wine() {
  "$WINESERVER" -k >/dev/null 2>&1
  timeout 60 "$WINESERVER" -w >/dev/null 2>&1
}
snapshot() {
  stop_wine
  (cd "$WINEPREFIX/drive_c" &&
    find . \( -ipath './users/*/temp' -o -ipath './windows/temp' \) -prune -o -type f -printf '%p %s\n' | sort) \
    >"$work/$1.files"
  filter_reg "$WINEPREFIX/system.reg" >"$work/$1.system.reg"
  filter_reg "$WINEPREFIX/user.reg" >"$work/$1.user.reg"
}
run() {
  timeout 90 "$WINE64" "$@" >>"$work/wine.log" 2>&1
}

# Start Wine once in the copy (its desktop comes up with the first window).
run cmd /c exit
snapshot before
export ZOTA_CONSOLE_TEE=$work/tee.txt
run "$build/dist/SETUP.EXE" /c 'C:\QLMX'
code=$?
[ "$code" = 0 ] || fail "SETUP.EXE ended with $code: $(cat "$work/tee.txt" 2>/dev/null)"
[ -f "$WINEPREFIX/drive_c/QLMX/INSTALL.INI" ] || fail "no log in C:\\QLMX"
listed=$(timeout 60 "$WINE64" uninstaller --list 2>/dev/null | tr -d '\r')
echo "uninstaller --list: $listed"
echo "$listed" | grep -q '|||qlmx32$' || fail "wine64 uninstaller --list does not name qlmx32"
snapshot installed
grep -q 'QLMX/INSTALL.INI' "$work/installed.files" || fail "the installation's files are not in the snapshot"
grep -q 'Uninstall\\\\QLMX32\]' "$work/installed.system.reg" || fail "the uninstall key is not in the snapshot"
grep -qi 'Start Menu/Programs/qlmx32/' "$work/installed.files" || fail "the program group is not in the snapshot"
run 'C:\QLMX\ZOTAxx.exe' 'C:\QLMX\UNINST.ZOT'
code=$?
[ "$code" = 0 ] || fail "the uninstall ended with $code: $(cat "$work/tee.txt" 2>/dev/null)"
# The copy below the temporary folder removes the target last.
for _ in $(seq 1 120); do
  [ -e "$WINEPREFIX/drive_c/QLMX" ] || break
  sleep 0.5
done
[ -e "$WINEPREFIX/drive_c/QLMX" ] && fail "C:\\QLMX is still there"
sleep 2
snapshot after
for part in files system.reg user.reg; do
  if ! diff -u "$work/before.$part" "$work/after.$part" >"$work/$part.diff"; then
    fail "$part differ after the uninstall:"
    head -60 "$work/$part.diff"
  fi
done
if grep -qi 'rror' "$work/tee.txt" 2>/dev/null; then fail "errors in the run: $(cat "$work/tee.txt")"; fi
[ "$failed" = 0 ] && echo "the prefix is as before"
exit "$failed"
