#!/bin/sh
# Prints the texts of the Galician manual page, for the spelling test: its requests, font
# changes and options taken off, and the names in italics (files and folders) and the
# environment's names in bold left out.
set -eu
sed -E '/^\.(TH|I) /d
        s/\\\[~n\]/ñ/g
        s/^\.[A-Z]+ ?//
        s/\\fI[^\\]*\\f[RP]//g
        s/\\fB[A-Z_]+\\f[RP]//g
        s/\\f[BIRP]//g
        s/\\-/-/g
        s/(^|[ ",])--?[a-z][a-z-]*/\1/g' "$(dirname "$0")/../packaging/quelmorin.gl.1"
