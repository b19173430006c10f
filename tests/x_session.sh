# Sourced by the tests that start the whole program: a virtual display of their own with a
# window manager, and what they look for on it. The window is the design's 1024 x 768
# screen, so clicks go to the design's places inside the window.

Caption='Quelmorin - Unidade Didáctica Lumbral - Feita por Xurxo Varela Candedo'
x_pids=()

# Starts Xvfb on a free display (the server picks it and tells it on a pipe) and openbox.
start_display() {
    local fd number
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    x_pids+=($!)
    read -r -t 20 -u "$fd" number || { echo "Xvfb did not start" >&2; return 1; }
    exec {fd}<&-
    export DISPLAY=":$number"
    openbox >/dev/null 2>&1 &
    x_pids+=($!)
    # Up before the program, as a desktop session's is: a window shown before it is framed
    # later without the state it asked for.
    local tries=40
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        ((tries-- > 0)) || { echo "openbox did not start" >&2; return 1; }
        sleep 0.5
    done
}

stop_display() {
    [ ${#x_pids[@]} -eq 0 ] || kill "${x_pids[@]}" 2>/dev/null || true
    x_pids=()
}

# Polls `command...` every half second until it succeeds or `seconds` pass.
wait_until() {
    local seconds=$1
    shift
    local tries=$((seconds * 2))
    while ((tries-- > 0)); do
        "$@" && return 0
        sleep 0.5
    done
    return 1
}

# The program's window on this display, by its whole caption.
main_window() {
    xdotool search --onlyvisible --name "^$Caption\$" 2>/dev/null | head -1
}
has_main_window() { [ -n "$(main_window)" ]; }

# The media players running on this display, one pid a line.
players_here() {
    local pid
    for pid in $(pgrep -x vlc); do
        { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" &&
            echo "$pid"
    done
    return 0
}

# Whether a player on this display plays `file`, its last argument.
player_plays() {
    local pid
    for pid in $(players_here); do
        [ "$({ tr '\0' '\n' <"/proc/$pid/cmdline"; } 2>/dev/null | tail -1)" = "$1" ] && return 0
    done
    return 1
}

# Clicks at (x, y) of the program's window.
click() {
    xdotool mousemove --window "$(main_window)" "$1" "$2" click 1
}
