# Sourced by the Windows scripts: runs Windows programs under Wine, headless,
# in a Wine prefix of their own.
#
#   vsk_wine_start PREFIX [DISPLAY]
#                           creates the prefix when missing, starts its server;
#                           headless, or its windows on the X display DISPLAY
#   vsk_wine PROGRAM ARGS   runs a Windows program (exit status passed on)
#   vsk_wine_stop           stops the server (safe to call twice)

vsk_wine_loader() {
    # Debian's /usr/bin/wine wants wine32 as well; the 64-bit loader is enough.
    if [ -x /usr/lib/wine/wine64 ]; then echo /usr/lib/wine/wine64
    elif command -v wine64 >/dev/null; then command -v wine64
    else command -v wine
    fi
}

vsk_wine_server() {
    if [ -x /usr/lib/wine/wineserver64 ]; then echo /usr/lib/wine/wineserver64
    elif [ -x /usr/lib/wine/wineserver ]; then echo /usr/lib/wine/wineserver
    else command -v wineserver
    fi
}

vsk_wine_start() {
    export WINEPREFIX
    WINEPREFIX="$(mkdir -p "$1" && cd "$1" && pwd)"
    export WINEARCH=win64
    export WINEDEBUG=-all
    # No dialogs offering to install Mono or Gecko, no window at all.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # Wine's desktop takes the display of the first program: given before
    # anything starts, or none.
    unset DISPLAY WAYLAND_DISPLAY
    if [ -n "${2:-}" ]; then export DISPLAY="$2"; fi
    # Wine takes Linux file names in the locale's character set: UTF-8, so
    # that names beyond ASCII mean the same on both sides.
    export LC_ALL=C.UTF-8
    VSK_WINE="$(vsk_wine_loader)"
    VSK_WINESERVER="$(vsk_wine_server)"
    export WINELOADER="$VSK_WINE" WINESERVER="$VSK_WINESERVER"
    if [ ! -f "$WINEPREFIX/.vsk-ready" ]; then
        # wineboot brings its own short-lived server; waiting for it to end
        # has the registry written before the tests' server starts.
        echo "Creating the Wine prefix $WINEPREFIX"
        "$VSK_WINE" wineboot --init </dev/null >/dev/null 2>&1 || true
        "$VSK_WINESERVER" -w </dev/null >/dev/null 2>&1 || true
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            echo "wine: could not create the prefix $WINEPREFIX" >&2
            return 1
        fi
        touch "$WINEPREFIX/.vsk-ready"
    fi
    # The server and the services the first program starts outlive it: they
    # get no descriptor of ours, or a pipe reading our output would never end.
    # (One left running by an interrupted run is taken over and stopped.)
    "$VSK_WINESERVER" -p </dev/null >/dev/null 2>&1 || true
    # Scripts started from here use this server rather than start their own.
    export VSK_WINE_RUNNING=1 VSK_WINE VSK_WINESERVER
    "$VSK_WINE" cmd /c exit </dev/null >/dev/null 2>&1 || true
}

vsk_wine() {
    "$VSK_WINE" "$@"
}

vsk_wine_stop() {
    if [ -n "${VSK_WINE_RUNNING:-}" ]; then
        "$VSK_WINESERVER" -k </dev/null >/dev/null 2>&1 || true
        VSK_WINE_RUNNING=
    fi
}

# The fonts the project measures with, in the running prefix's Fonts folder:
# Wine's MS Sans Serif and Tahoma files from fonts-wine, and Liberation
# standing in for Arial, Times New Roman and Courier New. The server is
# started anew so that Wine takes them in; DISPLAY as given to vsk_wine_start.
vsk_wine_fonts() {
    local fonts="$WINEPREFIX/drive_c/windows/Fonts" f pair display="${DISPLAY:-}"
    mkdir -p "$fonts"
    for f in sserife.fon sserifee.fon sserifer.fon tahoma.ttf tahomabd.ttf; do
        cp /usr/share/wine/fonts/$f "$fonts/"
    done
    for pair in "Arial=Liberation Sans" "Times New Roman=Liberation Serif" "Courier New=Liberation Mono"; do
        "$VSK_WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" /d "${pair#*=}" /f \
            </dev/null >/dev/null 2>&1
    done
    vsk_wine_stop
    vsk_wine_start "$WINEPREFIX" "$display"
}
