#!/usr/bin/env bash
# Installs what this Debian 12 machine lacks, then configures and builds the program.
# Usage: setup.sh [TARGET...]: everything, tests included, unless targets are named.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# A line "package:command" is satisfied by that command from elsewhere too (Node.js from
# another vendor ships its own npm, which conflicts with Debian's).
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' scripts/debian-packages.txt | grep -v '^$')
missing=()
for line in "${wanted[@]}"; do
    pkg=${line%%:*}
    cmd=${line#*:}
    if [ "$cmd" != "$line" ] && command -v "$cmd" >/dev/null 2>&1; then continue; fi
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# As root, the program and its player test run as unprivileged users, since the media player
# refuses root. A checkout under a folder closed to others, such as root's home, is out of
# their reach: let those two users, and no one else, pass through the folders above it.
if [ "$(id -u)" -eq 0 ]; then
    scripts/player-user.sh quelmorin
    scripts/player-user.sh quelmorin-test
    dir=$PWD
    while :; do
        for user in quelmorin quelmorin-test; do
            runuser -u "$user" -- test -x "$dir" || setfacl -m "u:$user:x" "$dir" ||
                echo "warning: $user cannot reach $PWD through $dir" >&2
        done
        [ "$dir" = / ] && break
        dir=$(dirname "$dir")
    done
fi

if [ -x scripts/fetch-ruffle.sh ]; then scripts/fetch-ruffle.sh; fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ $# -gt 0 ]; then
    cmake --build build --target "$@"
else
    cmake --build build
fi
