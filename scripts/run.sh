#!/usr/bin/env bash
# Installs what is missing, builds the program and the demo bank (not the
# tests), prepares the demo working folder and starts the program in it.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/deps.sh"
"$ROOT/scripts/build.sh" aitherodromos demo_bank
BUILD="${BUILD_DIR:-$ROOT/build}"
DEMO="$ROOT/demo"
mkdir -p "$DEMO"
# The built demo bank; refreshed when the build made a newer one.
cp -ru "$BUILD/demo/Images" "$DEMO/"
cd "$DEMO"
exec "$BUILD/src/aitherodromos" "$@"
