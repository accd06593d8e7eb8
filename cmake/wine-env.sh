#!/usr/bin/env bash
# Environment of the Wine test rig.
#   wine-env.sh start  : start Xvfb and a persistent wineserver, create the prefix
#   wine-env.sh stop   : stop both
#   source wine-env.sh env : only export the variables
# QLMX_BUILD_DIR names the build tree. QLMX_WINE_DIR names the folder that
# holds the Wine prefix and the Xvfb display's number and process id: the
# build tree unless set (run.sh gives the program a folder of its own, so it
# never shares the tests' prefix and wineserver).
# With QLMX_KEEP_DISPLAY set and DISPLAY set, Wine uses that display and no
# Xvfb is started; otherwise Wine uses an Xvfb display of its own.
set -u
: "${QLMX_BUILD_DIR:=$(pwd)}"
: "${QLMX_WINE_DIR:=$QLMX_BUILD_DIR}"
export WINEPREFIX="$QLMX_WINE_DIR/wineprefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
WINE64=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver
export WINE64 WINESERVER
dispfile="$QLMX_WINE_DIR/xvfb.display"
pidfile="$QLMX_WINE_DIR/xvfb.pid"
own_display=1
if [ -n "${QLMX_KEEP_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then own_display=; fi
if [ -n "$own_display" ] && [ -f "$dispfile" ]; then
  export DISPLAY=":$(cat "$dispfile")"
fi

case "${1:-env}" in
  start)
    mkdir -p "$QLMX_WINE_DIR"
    if [ -n "$own_display" ]; then
      if [ -f "$pidfile" ] && kill -0 "$(cat "$pidfile")" 2>/dev/null; then :; else
        rm -f "$dispfile"
        # -displayfd lets Xvfb choose a free display number, so parallel build
        # trees never collide.
        exec 5> "$dispfile"
        setsid Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp </dev/null >"$QLMX_WINE_DIR/xvfb.log" 2>&1 &
        echo $! > "$pidfile"
        exec 5>&-
        for _ in $(seq 1 100); do [ -s "$dispfile" ] && break; sleep 0.1; done
        [ -s "$dispfile" ] || { echo "Xvfb did not start"; exit 1; }
      fi
      export DISPLAY=":$(tr -d '\n' < "$dispfile")"
    fi
    # One wineserver for the whole run: -p keeps it alive between test programs.
    setsid "$WINESERVER" -p </dev/null >/dev/null 2>&1
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      "$WINE64" wineboot -i </dev/null >/dev/null 2>&1
    fi
    if [ -n "$own_display" ]; then
      # Without a window manager Wine waits 2 s whenever a window it manages is
      # hidden; unmanaged windows make the tests' window teardown immediate.
      "$WINE64" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1
    else
      # The user's display has a window manager: Wine's windows are managed.
      "$WINE64" reg delete 'HKCU\Software\Wine\X11 Driver' /v Managed /f </dev/null >/dev/null 2>&1
    fi
    echo "display $DISPLAY prefix $WINEPREFIX"
    ;;
  stop)
    "$WINESERVER" -k 2>/dev/null
    if [ -f "$pidfile" ]; then kill "$(cat "$pidfile")" 2>/dev/null; rm -f "$pidfile" "$dispfile"; fi
    echo stopped
    ;;
  env) ;;
esac
