#!/usr/bin/env bash
# Installs the Flash emulator the quiz host plays the unit's quiz in: the exact version and
# checksum pinned in quiz/package-lock.json. Does nothing when it is already there.
set -euo pipefail
cd "$(dirname "$0")/../quiz"
installed=node_modules/@ruffle-rs/ruffle/package.json
wanted=$(node -p 'require("./package-lock.json").packages["node_modules/@ruffle-rs/ruffle"].version')
if [ -f "$installed" ] && [ "$(node -p "require('./$installed').version")" = "$wanted" ]; then
    exit 0
fi
echo "Installing the Flash emulator (Ruffle $wanted)"
npm ci --no-audit --no-fund --ignore-scripts
