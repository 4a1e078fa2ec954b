#!/usr/bin/env bash
# Installs what is missing, builds Slidovia and starts it; slideshows named on the command line open.
set -euo pipefail
# Slideshows given by relative paths are found from where the command was typed, before the change of
# directory below.
arguments=()
for argument in "$@"; do
  if [[ "$argument" == -* ]]; then arguments+=("$argument"); else arguments+=("$(realpath -m -- "$argument")"); fi
done
cd "$(dirname "$0")"
if [ "$(id -u)" = 0 ]; then scripts/install-deps; fi
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --target slidovia
exec "$BUILD_DIR/src/app/slidovia" "${arguments[@]+"${arguments[@]}"}"
