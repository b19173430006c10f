#!/usr/bin/env bash
# The portable unit folder as a teacher uses it: copied to a read-only place whose path has
# blanks, accents and an "ñ", and started there by an ordinary user. The window opens with
# no message, the song, a video and the quiz come from that folder, the console stays quiet
# and the exit button ends it all. A copy that lacks the photo says so in a message.
# Usage: test_unit_folder.sh UNIT_FOLDER BUILD_DIR
set -euo pipefail
folder=$1
build_dir=$2
source "$(dirname "$0")/x_session.sh"

for tool in Xvfb openbox xdotool import; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
[ -x "$folder/quelmorin" ] || { echo "no unit folder at $folder" >&2; exit 1; }

# The player refuses root: as root, an unprivileged user of the test's own runs the program.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    "$(dirname "$0")/../scripts/player-user.sh" quelmorin-test
    as_user=(runuser -u quelmorin-test --)
fi

work=$(mktemp -d /tmp/quelmorin-folder.XXXXXX)
chmod 755 "$work"
started=()
cleanup() {
    local pids=("${started[@]}")
    [ -z "${DISPLAY:-}" ] || mapfile -t -O ${#pids[@]} pids < <(players_here)
    [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true
    stop_display
    chmod -R u+w "$work" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Copies the folder to `dest` as a teacher would, without the files named after it, makes
# it read-only and starts the program there; its standard error goes to `dest`.log.
start_copy() {
    local dest=$1
    shift
    mkdir -p "$(dirname "$dest")"
    cp -a "$folder" "$dest"
    (cd "$dest" && rm -f -- "$@")
    chmod -R a-w "$dest"
    # Whoever runs the suite may have chosen a platform without windows for its own tests.
    "${as_user[@]}" env -u XAUTHORITY -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS \
        -u QT_QPA_PLATFORM DISPLAY="$DISPLAY" "$dest/quelmorin" 2>"$dest.log" &
    started+=($!)
}

gone() { ! kill -0 "$1" 2>/dev/null; }

start_display
[ ${#as_user[@]} -eq 0 ] || xhost +SI:localuser:quelmorin-test >/dev/null

echo "== the folder at a path with blanks, accents and ñ, read-only"
dest="$work/Área de traballo/Unidade Lumbral ñ"
touch "$work/before"
start_copy "$dest"
wait_until 60 has_main_window || fail "no window captioned '$Caption'"
window=$(main_window)
program=$(xdotool getwindowpid "$window")
[ "$(readlink "/proc/$program/exe")" = "$dest/quelmorin" ] ||
    fail "the window belongs to $(readlink "/proc/$program/exe")"
wait_until 20 player_plays "$dest/Peleriño.mp3" || fail "no player on $dest/Peleriño.mp3"
# Every picture loaded: the program's only visible window is the main one, no message box.
windows=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l)
[ "$windows" -eq 1 ] || fail "$windows visible windows of the program, a message among them"

click 76 384  # ACTIVIDADES
sleep 1
click 396 448  # VISUALIZAR VIDEO PRIMEIRO POEMA
wait_until 20 player_plays "$dest/Merlo.flv" || fail "no player on $dest/Merlo.flv"

click 76 448  # AVALIACIÓN: the quiz view starts the web engine
wait_until 60 pgrep -P "$program" -f QtWebEngineProcess >/dev/null ||
    fail "the quiz's web engine did not start"
sleep 5
import -window root "$build_dir/unit-folder-test.png"

click 728 280  # exit
wait_until 15 gone "$program" || fail "the exit button left the program running"

echo "-- the program's standard error:"
cat "$dest.log"
if grep -E '^\[[0-9a-f]{8,16}\]|^\[[0-9]+:[0-9]+:|qt\.webenginecontext' "$dest.log"; then
    fail "the player's or the web engine's messages reached the console"
fi
changed=$(find "$dest" -newer "$work/before")
[ -z "$changed" ] || fail "the program changed its folder: $changed"

echo "== a copy without the photo"
dest2="$work/Outra unidade ñ"
start_copy "$dest2" Retrato.jpg
# The box comes during start-up, before the window; its title is the program's name.
message_box() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Quelmorin$' 2>/dev/null); do
        [ "$(readlink "/proc/$(xdotool getwindowpid "$w")/exe")" = "$dest2/quelmorin" ] && return 0
    done
    return 1
}
wait_until 60 message_box || fail "no message for the missing photo"

[ "$failures" -eq 0 ]
