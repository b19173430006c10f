#!/usr/bin/env bash
# The package on a clean Debian 12, as a school's IT person gets it: a throw-away system made
# with debootstrap under the build directory, where apt installs the package from its file,
# so that its own metadata brings everything it needs. There an ordinary user starts the
# program from the menu entry's Exec line on a virtual display of the host: it asks which of
# the installed units to open, and with Lumbral chosen the window shows and the song plays
# from /usr/share/quelmorin/unidades/lumbral. Then the
# package is removed, installed over an older version and removed again, each time checked
# against the file system. Last, the portable folder runs from a path with blanks and "ñ" on
# the packages its LEEME.txt lists.
# Usage: test_install.sh PACKAGE_DIR VERSION DESKTOP_ID UNIT_FOLDER UNIT_PACKAGES WORK_DIR
set -euo pipefail
package_dir=$1 version=$2 id=$3 folder=$4 unit_packages=$5 work=$6
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_session.sh"

[ "$(id -u)" -eq 0 ] || { echo "SKIP: debootstrap, mount and chroot need root"; exit 77; }
for tool in debootstrap chroot mount Xvfb openbox xdotool dpkg-deb; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done
deb=$(ls "$package_dir"/quelmorin_"$version"_*.deb)
mirror=${QUELMORIN_DEBIAN_MIRROR:-http://deb.debian.org/debian}
mkdir -p "$work"
work=$(cd "$work" && pwd)
folder=$(cd "$folder" && pwd)
base=$work/base.tar
root=$work/root
t0=$SECONDS
step() { echo "== [$((SECONDS - t0)) s] $*"; }
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Mounts inside the system, in the order made; all go at the end, whatever happens.
mounts=()
mount_in() {
    local target=$root/$1
    shift
    mkdir -p "$target"
    mount "$@" "$target"
    mounts+=("$target")
}
# Every process running inside the system, by its root directory.
processes_inside() {
    local link pid
    for link in /proc/[0-9]*/root; do
        pid=${link#/proc/}
        pid=${pid%/root}
        [ "$(readlink "$link" 2>/dev/null)" = "$root" ] && echo "$pid"
    done
    return 0
}
# What a run killed outright (a test timeout) left mounted.
unmount_stale() {
    local target
    awk -v root="$root/" 'index($2, root) == 1 { print $2 }' /proc/self/mounts | sort -r |
        while read -r target; do umount -l "$target"; done
}
cleanup() {
    local pids i
    mapfile -t pids < <(processes_inside)
    if [ ${#pids[@]} -gt 0 ]; then
        kill "${pids[@]}" 2>/dev/null || true
        sleep 1
        kill -9 "${pids[@]}" 2>/dev/null || true
    fi
    stop_display
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" || umount -l "${mounts[i]}" || true
    done
    # Never delete through a mount that is still there.
    if awk -v root="$root/" 'index($2, root) == 1 { found = 1 } END { exit !found }' /proc/self/mounts; then
        echo "left $root in place: something is still mounted in it" >&2
    else
        rm -rf "$root"
    fi
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# Runs a command inside the system as root, with a clean environment.
inside() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        DEBIAN_FRONTEND=noninteractive "$@"
}
# apt-get inside, its progress lines kept in WORK.apt.log.
apt_inside() {
    local status=0
    inside apt-get -q -o Dpkg::Use-Pty=0 -o APT::Install-Recommends=false "$@" \
        >"$work.apt.log" 2>&1 || status=$?
    grep -Ev '^(Get|Selecting|Preparing|Unpacking|Setting up|Processing|Removing|Purging|Reading|\(Reading)' \
        "$work.apt.log" || true
    return "$status"
}
stop_inside() {
    local pids
    mapfile -t pids < <(processes_inside)
    [ ${#pids[@]} -eq 0 ] || kill "${pids[@]}" 2>/dev/null || true
}

unmount_stale
rm -rf "$root"
# The base system is made once and kept under the build directory as an archive, which
# nothing else touches; each run starts from a fresh copy of it.
if [ ! -f "$base" ]; then
    step "debootstrap bookworm from $mirror"
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work.debootstrap.log" 2>&1 ||
        { tail -20 "$work.debootstrap.log" >&2; exit 1; }
    cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror bookworm main
deb $mirror bookworm-updates main
deb ${mirror%/debian}/debian-security bookworm-security main
EOF
    # Nothing a package brings may start a service here.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
    tar -C "$root" --numeric-owner -cf "$base.part" .
    mv "$base.part" "$base"
else
    step "a fresh copy of the base system"
    mkdir "$root"
    tar -C "$root" --numeric-owner -xpf "$base"
fi
mount_in proc -t proc proc
mount_in sys -t sysfs -o ro sysfs
mount_in dev/shm -t tmpfs -o mode=1777 shm
cp /etc/resolv.conf "$root/etc/resolv.conf"

# An ordinary user, as on a school machine; this one has no sound card, so its sound goes to
# ALSA's null device.
inside useradd --create-home --shell /bin/bash mestra
printf 'pcm.!default { type null }\n' >"$root/home/mestra/.asoundrc"
uid=$(inside id -u mestra)
gid=$(inside id -g mestra)
as_mestra() {
    chroot --userspec="$uid:$gid" "$root" /usr/bin/env -i HOME=/home/mestra USER=mestra \
        LOGNAME=mestra PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$DISPLAY" "$@"
}

step "apt-get update"
apt_inside update

step "apt install ./$(basename "$deb") on the clean system"
cp "$deb" "$root/tmp/"
apt_inside install -y "/tmp/$(basename "$deb")"

# Every path the package lists is on disk, and its folder holds nothing else.
check_installed() {
    local listed path
    listed=$(inside dpkg -L quelmorin)
    while IFS= read -r path; do
        [ -e "$root$path" ] || [ -L "$root$path" ] || fail "dpkg -L lists $path, which is missing"
    done <<<"$listed"
    while IFS= read -r path; do
        path=${path#"$root"}
        grep -qxF "$path" <<<"$listed" || fail "$path is on disk but not in the package"
    done < <(find "$root/usr/lib/quelmorin" "$root/usr/share/quelmorin")
}
# None of the package's files or folders is left; shared folders such as /usr/share stay.
check_removed() {
    local listed=$1 path
    while IFS= read -r path; do
        case $path in
        /usr/lib/quelmorin* | /usr/share/quelmorin* | /usr/share/doc/quelmorin* | */quelmorin | \
            */quelmorin.1.gz | *"$id".*) ;;
        *) continue ;;
        esac
        if [ -e "$root$path" ] || [ -L "$root$path" ]; then fail "$path is left after removal"; fi
    done <<<"$listed"
}
check_installed

step "the menu entry's Exec line, as the user mestra"
desktop=$root/usr/share/applications/$id.desktop
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "no 48x48 icon named $icon"
# Starts `command...` as mestra on a display of its own and checks that the window of the
# program in `program_dir` shows, that the song plays from `unit_dir` and that the quiz
# starts its web engine; the exit button ends it. The screen at the start and with the quiz
# is kept in `shot`-*.png. Where the program asks which unit to open, Lumbral is chosen.
run_program() {
    local program_dir=$1 unit_dir=$2 shot=$3 log=$4 program
    shift 4
    start_display
    as_mestra "$@" >"$log" 2>&1 &
    wait_until 120 window_or_chooser || true
    if [ -n "$(chooser)" ]; then
        choose_lumbral || fail "Lumbral could not be chosen among the installed units"
    fi
    if wait_until 120 has_main_window; then
        program=$(xdotool getwindowpid "$(main_window)")
        echo "window '$Caption' of $(readlink "/proc/$program/exe")"
        [ "$(readlink "/proc/$program/exe")" = "$root$program_dir/quelmorin" ] ||
            fail "the window is not the program in $program_dir"
        wait_until 30 player_plays "$unit_dir/Peleriño.mp3" ||
            fail "no player on $unit_dir/Peleriño.mp3"
        for pid in $(players_here); do echo "player: $(tr '\0' ' ' <"/proc/$pid/cmdline")"; done
        import -window root "$shot-start.png" 2>/dev/null || true
        click 76 448 # AVALIACIÓN
        wait_until 60 pgrep -P "$program" -f QtWebEngineProcess >/dev/null ||
            fail "the quiz's web engine did not start"
        sleep 5
        import -window root "$shot-quiz.png" 2>/dev/null || true
        click 728 280 # exit
        wait_until 15 gone "$program" || fail "the exit button left the program running"
    else
        fail "no window captioned '$Caption'"
    fi
    echo "-- the program's output:"
    cat "$log"
    stop_inside
    stop_display
}
chooser() {
    xdotool search --onlyvisible --name '^Quelmorin: escolle a unidade$' 2>/dev/null | head -1
}
window_or_chooser() { has_main_window || [ -n "$(chooser)" ]; }
# The chooser lists the units of a data folder by their folders' names: Lumbral is picked by
# its place there, with the keyboard.
choose_lumbral() {
    local place i
    place=$(cd "$root/usr/share/quelmorin/unidades" && LC_ALL=C ls -d -- */unidade.toml |
        grep -n '^lumbral/' | cut -d: -f1)
    [ -n "$place" ] || return 1
    xdotool windowactivate --sync "$(chooser)" 2>/dev/null || true
    for ((i = 1; i < place; i++)); do xdotool key Down; done
    xdotool key Return
}
gone() { ! kill -0 "$1" 2>/dev/null; }
run_program /usr/lib/quelmorin /usr/share/quelmorin/unidades/lumbral "$work.menu" "$work/menu.log" \
    sh -c "exec $exec_line"

step "apt remove"
listed=$(inside dpkg -L quelmorin)
apt_inside remove -y quelmorin
check_removed "$listed"

step "an older version, then this one over it"
old=$work/old
rm -rf "$old"
dpkg-deb -R "$deb" "$old"
sed -i "s/^Version: .*/Version: 0.99/" "$old/DEBIAN/control"
# A file the older version had and this one no longer brings.
mkdir -p "$old/usr/share/pixmaps"
cp "$old/usr/share/icons/hicolor/32x32/apps/$id.png" "$old/usr/share/pixmaps/quelmorin.png"
(cd "$old" && md5sum usr/share/pixmaps/quelmorin.png >>DEBIAN/md5sums)
dpkg-deb --root-owner-group -Zxz -b "$old" "$root/tmp/quelmorin_0.99.deb" >/dev/null
rm -rf "$old"
apt_inside install -y /tmp/quelmorin_0.99.deb
apt_inside install -y "/tmp/$(basename "$deb")"
[ "$(inside dpkg-query -W -f '${Version}' quelmorin)" = "$version" ] || fail "not upgraded"
[ ! -e "$root/usr/share/pixmaps/quelmorin.png" ] || fail "the older version's file is left"
check_installed
listed=$(inside dpkg -L quelmorin)
apt_inside remove -y quelmorin
check_removed "$listed"

step "the portable folder on the packages of its LEEME.txt"
apt_inside autoremove -y --purge
read -r -a packages <"$unit_packages"
apt_inside install -y "${packages[@]}"
dest="/home/mestra/Área de traballo/Unidade Lumbral ñ"
mkdir -p "$root$(dirname "$dest")"
cp -a "$folder" "$root$dest"
chown -R "$uid:$gid" "$root/home/mestra"
run_program "$dest" "$dest" "$work.folder" "$work/folder.log" "$dest/quelmorin"

step "done"
[ "$failures" -eq 0 ]
