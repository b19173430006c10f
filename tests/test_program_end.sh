#!/usr/bin/env bash
# However the program ends, the song ends with it. Asked to end by a signal (a kill, a
# closed terminal, Ctrl+C, Ctrl+\), it closes the player's window as the exit button does
# and ends well; killed outright, its player goes with it; a player that a killed run left
# is ended by the next start, and nothing else that the run's record may name by now.
# Usage: test_program_end.sh PROGRAM
set -euo pipefail
# Jobs of their own: without job control, a script starts its background jobs with SIGINT
# and SIGQUIT ignored, and a program keeps what it was started ignoring.
set -m
program=$1
source "$(dirname "$0")/x_session.sh"

for tool in Xvfb openbox xdotool setpriv; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
[ -x /usr/bin/vlc ] || { echo "SKIP: the player is missing"; exit 77; }

# The player refuses root: as root, an unprivileged user of the test's own runs it all.
as_user=()
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    user=quelmorin-test
    "$(dirname "$0")/../scripts/player-user.sh" "$user"
    if ! runuser -u "$user" -- test -x "$program"; then
        echo "$user cannot run $program: a folder above it is closed to others" >&2
        exit 1
    fi
    as_user=(setpriv --reuid="$user" --regid="$user" --init-groups)
fi
home=$(getent passwd "$user" | cut -d: -f6)
song="$(dirname "$program")/Peleriño.mp3"
log=$(mktemp)
chmod 666 "$log"
started=()
cleanup() {
    local pids=("${started[@]}")
    [ -z "${DISPLAY:-}" ] || mapfile -t -O ${#pids[@]} pids < <(players_here)
    [ ${#pids[@]} -eq 0 ] || kill -9 "${pids[@]}" 2>/dev/null || true
    stop_display
    rm -f "$log"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    echo "-- the program's standard error:" >&2
    cat "$log" >&2
    failures=$((failures + 1))
}


# Starts the program and waits for its window and its song; sets `pid`.
start_program() {
    : >"$log"
    "${as_the_user[@]}" "$program" 2>>"$log" &
    pid=$!
    started+=("$pid")
    wait_until 60 has_main_window || { fail "no window captioned '$Caption'"; return 1; }
    wait_until 30 player_plays "$song" || { fail "no player on $song"; return 1; }
}

no_players() { [ -z "$(players_here)" ]; }
# Ended, if not yet waited for: a child of this script stays a zombie until then.
gone() { [ ! -e "/proc/$1" ] || [ "$(awk '{ sub(/.*\) /, ""); print $1 }' "/proc/$1/stat")" = Z ]; }

start_display
[ ${#as_user[@]} -eq 0 ] || xhost +SI:localuser:"$user" >/dev/null
# As the user, in a session as su or xinit leave it: no runtime folder named.
as_the_user=("${as_user[@]}" env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY"
    LANG=C.UTF-8)

# The last once the quiz's web engine, which has signal handling of its own, has loaded
# behind the window.
for case in TERM HUP INT QUIT TERM+engine; do
    signal=${case%+engine}
    echo "== SIG$case"
    start_program || continue
    if [ "$case" != "$signal" ]; then
        wait_until 60 pgrep -P "$pid" -f QtWebEngineProcess >/dev/null ||
            fail "the quiz's web engine did not load"
    fi
    kill -s "$signal" "$pid"
    if ! wait_until 30 gone "$pid"; then
        fail "SIG$signal: the program did not end"
        kill -s KILL "$pid"
    fi
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "SIG$signal: the program ended with status $status"
    wait_until 15 no_players || fail "SIG$signal: the song plays on: $(players_here)"
done

echo "== SIGKILL"
if start_program; then
    kill -s KILL "$pid"
    wait "$pid" 2>/dev/null || true
    wait_until 15 no_players || fail "SIGKILL: the song plays on: $(players_here)"
fi

echo "== a player left by a killed run"
# What a killed run leaves: a record of what it started, which may name by now a process
# that took one of its numbers.
start_time() { awk '{ sub(/.*\) /, ""); print $20 }' "/proc/$1/stat"; }
"${as_the_user[@]}" /usr/bin/vlc --quiet --no-qt-privacy-ask "$song" </dev/null >/dev/null 2>&1 &
left=$!
"${as_the_user[@]}" /usr/bin/vlc --quiet --no-qt-privacy-ask "$song" </dev/null >/dev/null 2>&1 &
renumbered=$!
"${as_the_user[@]}" sleep 300 </dev/null >/dev/null 2>&1 &
other=$!
started+=("$left" "$renumbered" "$other")
wait_until 30 player_plays "$song" || fail "the stand-in player did not start"
runtime=$("${as_the_user[@]}" sh -c 'echo "${TMPDIR:-/tmp}/runtime-$(id -un)"')
"${as_the_user[@]}" mkdir -p -m 700 "$runtime"
record="$runtime/quelmorin-started-$DISPLAY"
{
    echo "$$ 1 $(readlink "/proc/$$/exe")"
    echo "$left $(start_time "$left") /usr/bin/vlc"
    echo "$renumbered $(($(start_time "$renumbered") + 1)) /usr/bin/vlc"
    echo "$other $(start_time "$other") /usr/bin/vlc"
} | "${as_the_user[@]}" sh -c "cat >'$record'"
if start_program; then
    wait_until 15 gone "$left" || fail "the player the killed run left plays on"
    ! gone "$renumbered" || fail "a player that only took a recorded number was ended"
    ! gone "$other" || fail "another program was ended"
fi

[ "$failures" -eq 0 ]
