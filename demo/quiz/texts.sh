#!/bin/sh
# Prints the texts the quiz movie shows, for the spelling test: the string literals of its
# source, less the interpolated values and the few strings that are names, not texts.
set -eu
grep -v '^[[:space:]]*//' "$(dirname "$0")/src/Quiz.hx" |
    grep -vE '@:font|Reflect\.field|LETTERS|split\(' |
    grep -oE "\"[^\"]*\"|'[^']*'" |
    sed -E 's/\$\{[^}]*\}//g; s/\$[A-Za-z_]+//g; s/\\n/ /g; s/[·…]/ /g'
