#!/usr/bin/env bash
# Runs a Windows executable under wine64 in the build tree's prefix, on the
# display that the test fixture started (see wine-env.sh).
# Output goes through a file: Wine's helper processes (explorer, started with
# the first window) inherit the program's descriptors and outlive it, which
# would keep a pipe to ctest open until the wineserver ends.
here=$(cd "$(dirname "$0")" && pwd)
: "${QLMX_BUILD_DIR:=$(pwd)}"
source "$here/wine-env.sh" env
out=$(mktemp "${TMPDIR:-/tmp}/qlmx-run.XXXXXX")
"$WINE64" "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
rm -f "$out"
exit $rc
