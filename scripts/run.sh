#!/usr/bin/env bash
# Builds the program, and only what it needs, and starts it on the demo unit beside the
# executable; the tests are left for scripts/test.sh.
#
# The media player will not run as root: a root shell starts the program as the
# unprivileged user "quelmorin". With no display at all, the program gets a virtual one
# (Xvfb with a small window manager) and the script says how to look at it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh quelmorin
exe="$PWD/build/quelmorin"

helpers=()
cleanup() { [ ${#helpers[@]} -eq 0 ] || kill "${helpers[@]}" 2>/dev/null || true; }
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # The server picks a free display number and tells it on the pipe.
    exec {fd}<> <(:)
    Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    helpers+=($!)
    read -r -t 10 -u "$fd" number
    exec {fd}<&-
    export DISPLAY=":$number"
    openbox >/dev/null 2>&1 &
    helpers+=($!)
    echo "No display here: the program runs on the virtual display $DISPLAY."
    echo "Look at it with: DISPLAY=$DISPLAY import -window root screen.png"
fi

if [ "$(id -u)" -eq 0 ]; then
    user=quelmorin
    scripts/player-user.sh "$user"
    if [ -n "${DISPLAY:-}" ] && command -v xhost >/dev/null; then
        xhost "+SI:localuser:$user" >/dev/null 2>&1 || true
    fi
    session=()
    for var in DISPLAY WAYLAND_DISPLAY XAUTHORITY; do
        if [ -n "${!var:-}" ]; then session+=("$var=${!var}"); fi
    done
    runuser -u "$user" -- env "${session[@]}" "$exe"
else
    "$exe"
fi
