#!/usr/bin/env bash
# Builds qlmx32 and starts it with the shipped default configuration inside
# a Wine virtual desktop, on the user's display or, when there is none, on
# an Xvfb display of its own whose number it prints.
# The program gets a Wine prefix of its own (build/run/wineprefix) and with it
# a wineserver of its own: a test run in the same build tree (whose prefix is
# build/wineprefix) and the running program do not disturb each other.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
ensure_packages
configure_and_build
export QLMX_BUILD_DIR="$PWD/build"
export QLMX_WINE_DIR="$PWD/build/run"
if [ -n "${DISPLAY:-}" ]; then
  export QLMX_KEEP_DISPLAY=1
else
  unset QLMX_KEEP_DISPLAY
fi
bash cmake/wine-env.sh start
source cmake/wine-env.sh env
if [ -z "${QLMX_KEEP_DISPLAY:-}" ]; then
  echo "qlmx32 runs on the Xvfb display $DISPLAY"
fi
# The Explorer extension, registered for the folders of this prefix.
bash scripts/register-shellext.sh build/bin/QLSHEXT.dll
cd build/bin
exec "$WINE64" explorer "/desktop=qlmx,1024x768" qlmx32.exe "$@"
