#!/usr/bin/env bash
# Builds the demo unit's quiz movie from its source with haxe.
#
#     build.sh            rebuilds demo/quiz/f20.swf, the movie the build installs
#     build.sh --check    rebuilds it aside and fails when it differs from that file
#
# The movie is committed so that building the program needs no haxe. Its bytes depend only
# on the source, haxe and the DejaVu fonts: the boot class gets a fixed name in place of a
# random one, so a rebuild gives the same file. Exit status 77: no haxe here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
haxe=${HAXE:-haxe}
fonts=${QUELMORIN_QUIZ_FONTS:-/usr/share/fonts/truetype/dejavu}

if ! command -v "$haxe" >/dev/null 2>&1; then
    echo "haxe is not installed: the committed movie cannot be checked" >&2
    exit 77
fi

build() {
    (cd "$here" && "$haxe" -cp src -cp "$fonts" -main Quiz -dce full -D haxe-boot -D no-traces \
        -swf-version 10 -swf-header 521:497:24:FFFFC0 -swf "$1")
}

case "${1:-}" in
"")
    build f20.swf
    echo "$here/f20.swf: $(stat -c %s "$here/f20.swf") bytes"
    ;;
--check)
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
    build "$out/f20.swf"
    if ! cmp "$out/f20.swf" "$here/f20.swf"; then
        echo "demo/quiz/f20.swf is not what its source builds: run demo/quiz/build.sh" >&2
        exit 1
    fi
    echo "demo/quiz/f20.swf matches its source"
    ;;
*)
    echo "usage: build.sh [--check]" >&2
    exit 2
    ;;
esac
