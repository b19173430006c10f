#!/usr/bin/env bash
# Makes sure an unprivileged user exists that can run the media player here: it refuses
# root, and on a machine without a sound card it needs a null sound device to play.
set -euo pipefail
user=${1:?user name}
if ! id "$user" >/dev/null 2>&1; then
    # Another run may have made it meanwhile.
    useradd --system --create-home --home-dir "/var/lib/$user" --shell /usr/sbin/nologin \
        "$user" || id "$user" >/dev/null
fi
home=$(getent passwd "$user" | cut -d: -f6)
if [ ! -d "$home" ]; then
    mkdir -p "$home"
    chown "$user:" "$home"
fi
if ! grep -q '^ *[0-9]' /proc/asound/cards 2>/dev/null && [ ! -f "$home/.asoundrc" ]; then
    printf 'pcm.!default { type null }\n' > "$home/.asoundrc"
    chown "$user:" "$home/.asoundrc"
fi
