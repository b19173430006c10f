#!/bin/sh
# Builds the soak under AddressSanitizer and UndefinedBehaviorSanitizer in a folder of its
# own, and runs it on the demo unit, on a virtual display of its own that outlives it: as an
# unprivileged user when started as root, since the player refuses root. Fails on an early
# end, on a player left running, and on any sanitizer report but the web engine's and the
# font library's own, which the files in tests/sanitizers/ name by library.
# Usage: soak.sh SOURCE_DIR BUILD_DIR GENERATOR UNIT_DIR PLAYER_USER_SCRIPT [EVENTS [SEED]]
set -eu

# The run itself, as the user who runs the player: a display (Xvfb, which says on the file
# it is given which number it took, and openbox), the soak, and the display stopped after.
if [ "${1:-}" = --run ]; then
    shift
    log=$1
    shift
    number=$(mktemp)
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$number" 2>/dev/null &
    server=$!
    for _ in $(seq 100); do [ -s "$number" ] && break; sleep 0.1; done
    export DISPLAY=":$(cat "$number")"
    rm -f "$number"
    openbox >/dev/null 2>&1 &
    manager=$!
    status=0
    "$@" >"$log" 2>&1 || status=$?
    kill "$manager" "$server" 2>/dev/null || true
    wait "$manager" "$server" 2>/dev/null || true
    exit "$status"
fi

src=$1
build=$2
generator=$3
unit=$4
player_user=$5
shift 5

started=$(date +%s)
cmake -S "$src" -B "$build" -G "$generator" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUELMORIN_SANITIZE=ON -DQUELMORIN_FUZZ=OFF >/dev/null
cmake --build "$build" --target soak -j2 >"$build/soak-build.log" 2>&1 ||
    { cat "$build/soak-build.log"; exit 1; }
built=$(date +%s)
echo "soak: built in $((built - started)) s"

supp=$src/tests/sanitizers
log=$build/soak.log
set -- sh "$src/tests/soak.sh" --run "$log" \
    env QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
    ASAN_OPTIONS="halt_on_error=0:detect_leaks=1:fast_unwind_on_fatal=0" \
    LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$build/soak" "$unit" "$@"
if [ "$(id -u)" -eq 0 ]; then
    user=quelmorin-test
    "$player_user" "$user"
    home=$(getent passwd "$user" | cut -d: -f6)
    chmod -R o+rX "$build" "$unit"
    touch "$log"
    chown "$user" "$log"
    # Root's session variables would point the player at places it may not use.
    set -- runuser -u "$user" -- env -u XAUTHORITY -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS \
        HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin "$@"
fi
status=0
"$@" || status=$?
grep -E '^soak:|Sanitizer|runtime error|^SUMMARY' "$log" || true
echo "soak: ran in $(($(date +%s) - built)) s, exit status $status"

# Each address report is matched, by its kind and the library of its first caller, against
# the known ones; anything else, a report without its stack included, fails the run.
unknown=$(awk -v known="$supp/asan-reports.txt" '
    BEGIN {
        while ((getline line < known) > 0)
            if (line !~ /^#/ && split(line, f, " ") == 2) ok[f[1]] = ok[f[1]] " " f[2]
    }
    /DEADLYSIGNAL/ { deadly = 1 }
    /ERROR: AddressSanitizer: / {
        if (pending) print pending " without a stack"
        kind = $3
        pending = kind
        next
    }
    pending && /^ *#1 / {
        pending = ""
        lib = $0
        if (!sub(/.*\(/, "", lib)) lib = "our code"
        sub(/\+0x.*/, "", lib)
        n = split(lib, part, "/")
        lib = part[n]
        n = split(ok[kind], names, " ")
        for (i = 1; i <= n; ++i) if (index(lib, names[i]) == 1) next
        print kind " from " lib
    }
    END {
        if (pending) print pending " without a stack"
        if (deadly) print "a deadly signal"
    }' "$log")
known=$(grep -c 'ERROR: AddressSanitizer: ' "$log" || true)
if [ -n "$unknown" ] || grep -qE 'ERROR: LeakSanitizer|runtime error:' "$log"; then
    echo "soak: FAILED: sanitizer reports beyond the web engine's own: ${unknown:-see $log}"
    exit 1
fi
# The soak's own verdict; an address report, even a known one, ends the run with status 1.
if ! grep -q '^soak: .* players started, 0 left' "$log" || grep -q '^soak: FAILED' "$log" ||
    { [ "$status" -ne 0 ] && { [ "$status" -ne 1 ] || [ "$known" -eq 0 ]; }; }; then
    echo "soak: FAILED; the whole run is in $log"
    exit 1
fi
echo "soak: passed ($known known report(s) of the web engine's own)"
