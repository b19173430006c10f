#!/bin/sh
# Runs the end-to-end player test as an unprivileged user, since the player refuses to run
# as root. These machines have no sound card, so that user's sound goes to ALSA's null
# device. Usage: test_player_e2e.sh TEST_BINARY BUILD_DIR PLAYER_USER_SCRIPT
set -eu
binary=$1
build_dir=$2
player_user=$3

if [ "$(id -u)" -ne 0 ]; then
    exec "$binary"
fi

user=quelmorin-test
"$player_user" "$user"
home=$(getent passwd "$user" | cut -d: -f6)

chmod -R o+rX "$build_dir"
if ! runuser -u "$user" -- test -x "$binary"; then
    echo "$0: $user cannot run $binary: a directory above $build_dir is closed to others" >&2
    exit 1
fi

# Root's session variables would point the player at places it may not use.
exec runuser -u "$user" -- env -u XAUTHORITY -u XDG_RUNTIME_DIR -u DBUS_SESSION_BUS_ADDRESS \
    HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin "$binary"
