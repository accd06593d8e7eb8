#!/usr/bin/env bash
# Builds qlmx32 and starts it with the shipped default configuration inside
# a Wine virtual desktop, on the user's display or on an Xvfb display.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
ensure_packages
configure_and_build
export QLMX_BUILD_DIR="$PWD/build"
if [ -z "${DISPLAY:-}" ]; then
  bash cmake/wine-env.sh start
  echo "qlmx32 runs on the Xvfb display $(cat build/xvfb.display | sed 's/^/:/')"
else
  QLMX_KEEP_DISPLAY=1 bash cmake/wine-env.sh start
fi
source cmake/wine-env.sh env
cd build/bin
exec "$WINE64" explorer "/desktop=qlmx,1024x768" qlmx32.exe "$@"
