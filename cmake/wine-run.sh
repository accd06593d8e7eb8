#!/usr/bin/env bash
# Runs a Windows executable under wine64 in the build tree's prefix, on the
# display that the test fixture started (see wine-env.sh).
here=$(cd "$(dirname "$0")" && pwd)
: "${QLMX_BUILD_DIR:=$(pwd)}"
source "$here/wine-env.sh" env
exec "$WINE64" "$@"
