# Sourced by the scripts that use the windows in a real X server: Xvfb on a
# display nobody uses, so that several of them (and other people's) can run
# side by side.
#
#   vsk_xvfb_start LOG   starts Xvfb (1024x768, 24 bits) on the first free
#                        display from :90 on, its output into LOG, and waits
#                        until it answers; sets VSK_DISPLAY (":N") and
#                        VSK_XVFB_PID. Status 1, with the reason in
#                        VSK_XVFB_PROBLEM, when no display is free or the
#                        server does not answer.
#   vsk_xvfb_stop        stops it (safe to call twice)

vsk_xvfb_start() {
    local log=$1 n
    VSK_DISPLAY="" VSK_XVFB_PROBLEM=""
    for n in $(seq 90 160); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            VSK_DISPLAY=":$n"
            break
        fi
    done
    if [ -z "$VSK_DISPLAY" ]; then
        VSK_XVFB_PROBLEM="no free X display number"
        return 1
    fi
    # -noreset: by default the server starts itself over when its last client
    # leaves, and a program started in that moment cannot connect; a test
    # that ends one program and starts the next met that now and then.
    Xvfb "$VSK_DISPLAY" -screen 0 1024x768x24 -nolisten tcp -noreset >"$log" 2>&1 &
    VSK_XVFB_PID=$!
    for _ in $(seq 1 100); do
        DISPLAY="$VSK_DISPLAY" xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    DISPLAY="$VSK_DISPLAY" xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    VSK_XVFB_PROBLEM="Xvfb did not start: $(cat "$log" 2>/dev/null)"
    return 1
}

vsk_xvfb_stop() {
    if [ -n "${VSK_XVFB_PID:-}" ]; then
        kill "$VSK_XVFB_PID" 2>/dev/null || true
        VSK_XVFB_PID=""
    fi
    return 0
}
