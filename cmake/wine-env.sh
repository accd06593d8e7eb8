#!/usr/bin/env bash
# Environment of the Wine test rig.
#   wine-env.sh start  : start Xvfb and a persistent wineserver, create the prefix
#   wine-env.sh stop   : stop both
#   source wine-env.sh env : only export the variables
# QLMX_BUILD_DIR names the build tree; the prefix and the display number live there.
set -u
: "${QLMX_BUILD_DIR:=$(pwd)}"
export WINEPREFIX="$QLMX_BUILD_DIR/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
WINE64=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver
export WINE64 WINESERVER
dispfile="$QLMX_BUILD_DIR/xvfb.display"
pidfile="$QLMX_BUILD_DIR/xvfb.pid"
if [ -z "${QLMX_KEEP_DISPLAY:-}" ] && [ -f "$dispfile" ]; then
  export DISPLAY=":$(cat "$dispfile")"
fi

case "${1:-env}" in
  start)
    if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then :; else
      rm -f "$dispfile"
      # -displayfd lets Xvfb choose a free display number, so parallel build
      # trees never collide.
      exec 5> "$dispfile"
      setsid Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp </dev/null >"$QLMX_BUILD_DIR/xvfb.log" 2>&1 &
      echo $! > "$pidfile"
      exec 5>&-
      for _ in $(seq 1 100); do [ -s "$dispfile" ] && break; sleep 0.1; done
      [ -s "$dispfile" ] || { echo "Xvfb did not start"; exit 1; }
    fi
    export DISPLAY=":$(tr -d '\n' < "$dispfile")"
    # One wineserver for the whole run: -p keeps it alive between test programs.
    setsid "$WINESERVER" -p </dev/null >/dev/null 2>&1
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$WINE64" wineboot -i </dev/null >/dev/null 2>&1
    fi
    # Without a window manager Wine waits 2 s whenever a window it manages is
    # hidden; unmanaged windows make the tests' window teardown immediate.
    "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    echo "display $DISPLAY prefix $WINEPREFIX"
    ;;
  stop)
    "$WINESERVER" -k 2>/dev/null
    if [ -f "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null; rm -f "$pidfile" "$dispfile"; fi
    echo stopped
    ;;
  env) ;;
esac
