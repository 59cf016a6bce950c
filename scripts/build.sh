#!/usr/bin/env bash
# Configures (once) and builds into build/: everything, or only the targets
# named as arguments.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
if [[ ! -f "$BUILD/build.ninja" ]]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for t in "$@"; do
  targets+=(--target "$t")
done
cmake --build "$BUILD" "${targets[@]}" -- -j"$(nproc)"
