#!/usr/bin/env bash
# The Debian package under Debian's own validators, and what an IT person relies on in it: its
# version, its dependencies, the launcher, the files a desktop needs, nothing of the build.
# Usage: test_package.sh PACKAGE_DIR VERSION DESKTOP_ID
set -euo pipefail
package_dir=$1 version=$2 id=$3

deb=$(ls "$package_dir"/quelmorin_"$version"_*.deb)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb -x "$deb" "$tree"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

echo "== lintian"
# Info tags are shown for the record; errors and warnings fail. The package's overrides
# say why each overridden tag stays.
lintian --info --display-info --fail-on error,warning "$deb" 2>&1 |
    { grep -v '^running with root' || true; } || fail "lintian reports errors or warnings"

echo "== desktop-file-validate"
desktop=$tree/usr/share/applications/$id.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"

echo "== appstreamcli validate-tree (metainfo, its desktop entry and icon)"
appstreamcli validate-tree --no-net "$tree" || fail "appstreamcli validate-tree"
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$tree/usr/share/metainfo/$id.metainfo.xml" | head -1)
[ "$release" = "$version" ] || fail "the newest release in the metainfo is $release, not $version"

echo "== contents"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = "$version" ] || fail "package version $(field Version)"
program_version=$("$tree/usr/bin/quelmorin" --version)
[ "$program_version" = "Quelmorin $version" ] || fail "quelmorin --version says '$program_version'"

depends=$(field Depends)
for needed in vlc vlc-l10n fonts-liberation2 fonts-urw-base35 libqt6widgets6 \
    qml6-module-qtwebengine qml6-module-qtquick qml6-module-qtqml-workerscript \
    libqt6webenginequick6; do
    grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# Nothing a build or the tests need.
if grep -Eo '(^|, )[^ ,]*(-dev|cmake|ninja|xvfb|openbox|ffmpeg|imagemagick|sox|clang|hunspell|nodejs|npm|python3)[^ ,]*' \
    <<<"$depends"; then
    fail "Depends names build or test tools: $depends"
fi

# No maintainer scripts: the desktop's caches follow by dpkg triggers.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -Ev '^\./$|^\./(control|md5sums)$' || true)
[ -z "$scripts" ] || fail "unexpected control files: $scripts"

# Nothing of a unit beside the program, where it would be opened before the installed ones.
beside=$(find "$tree/usr/lib/quelmorin" -maxdepth 1 -type f ! -name quelmorin ! -name quelmorin-quiz.so)
[ -z "$beside" ] || fail "files beside the program: $beside"
[ "$(readlink "$tree/usr/bin/quelmorin")" = ../lib/quelmorin/quelmorin ] ||
    fail "usr/bin/quelmorin is not the relative link to the program"
expected=(
    usr/lib/quelmorin/quelmorin usr/lib/quelmorin/quelmorin-quiz.so
    usr/lib/quelmorin/ruffle/ruffle.js usr/lib/quelmorin/ruffle/LICENSE_MIT
    usr/lib/quelmorin/ruffle/LICENSE_APACHE usr/share/quelmorin/unidades/lumbral/unidade.toml
    usr/share/quelmorin/unidades/lumbral/Peleriño.mp3
    usr/share/quelmorin/unidades/lumbral/Retrato.jpg
    usr/share/quelmorin/unidades/lumbral/drive_c/Veltarin/f20.swf
    usr/share/quelmorin/unidades/ermitas/unidade.toml
    usr/share/quelmorin/unidades/ermitas/avaliacion.gift
    usr/share/quelmorin/unidades/ermitas/cantiga.mp3
    usr/share/quelmorin/unidades/ermitas/Fiadeiro.webm
    usr/share/quelmorin/modelo/unidade.toml usr/share/quelmorin/modelo/entrevista.webm
    usr/share/doc/quelmorin/LEEME.txt
    "usr/share/metainfo/$id.metainfo.xml" "usr/share/icons/hicolor/scalable/apps/$id.svg"
    usr/share/man/man1/quelmorin.1.gz usr/share/man/gl/man1/quelmorin.1.gz
    usr/share/doc/quelmorin/copyright usr/share/doc/quelmorin/changelog.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
for file in "${expected[@]}"; do
    [ -f "$tree/$file" ] || fail "missing $file"
done
# The model is there to be copied: beside the units, where the chooser never offers it.
[ ! -e "$tree/usr/share/quelmorin/unidades/modelo" ] ||
    fail "the model unit is among the units the chooser offers"
# Every unit installed, and the model, checks clean as a teacher's would, under sudo too
# (no runtime folder): each file it names is there, media included, and not a line is said.
for unit in "$tree"/usr/share/quelmorin/unidades/*/ "$tree/usr/share/quelmorin/modelo/"; do
    said=$(env -u XDG_RUNTIME_DIR "$tree/usr/bin/quelmorin" --comprobar "$unit" 2>&1) &&
        [ -z "$said" ] ||
        fail "quelmorin --comprobar ${unit#"$tree"} says: $said"
done
for size in 16 22 24 32 48 64 128 256; do
    got=$(identify -format '%wx%h' "$tree/usr/share/icons/hicolor/${size}x$size/apps/$id.png")
    [ "$got" = "${size}x$size" ] || fail "the ${size}x$size icon is $got"
done

# The build tree stays behind: no archives or objects, and no file that names it.
stray=$(find "$tree" -name '*.a' -o -name '*.o' -o -name 'CMake*' -o -name 'test_*')
[ -z "$stray" ] || fail "build files in the package: $stray"
build_dir=$(cd "$package_dir/.." && pwd)
if grep -rla --fixed-strings "$build_dir" "$tree"; then fail "files name the build directory"; fi
for elf in usr/lib/quelmorin/quelmorin usr/lib/quelmorin/quelmorin-quiz.so; do
    file "$tree/$elf" | grep -q ', stripped' || fail "$elf is not stripped"
    if readelf -d "$tree/$elf" | grep -Eq 'RPATH|RUNPATH'; then fail "$elf keeps a library path"; fi
done

echo "$(dpkg-deb -c "$deb" | wc -l) entries, $(du -k "$deb" | cut -f1) KiB: $deb"
[ "$failures" -eq 0 ]
