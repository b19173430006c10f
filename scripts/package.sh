#!/usr/bin/env bash
# Makes what goes to the classroom machines, building only the program (not the tests): the
# Debian package build/package/quelmorin_VERSION_ARCH.deb and the portable unit folder
# build/unit-folder/Quelmorin.
set -euo pipefail
cd "$(dirname "$0")/.."
# The folder, and the units the package installs: Lumbral written out, and those of unidades/
# with their media.
scripts/setup.sh unit-folder quelmorin_lumbral_unit quelmorin_units
cpack --config build/CPackConfig.cmake | grep -v '^CPack: -* *Install'
echo "The unit folder: build/unit-folder/Quelmorin ($(du -sh build/unit-folder/Quelmorin | cut -f1))"
