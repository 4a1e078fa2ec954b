#!/usr/bin/env bash
# Installs what is missing, builds Slidovia and starts it.
set -euo pipefail
cd "$(dirname "$0")"
if [ "$(id -u)" = 0 ]; then scripts/install-deps; fi
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target slidovia
exec "$BUILD_DIR/src/app/slidovia" "$@"
