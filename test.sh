#!/usr/bin/env bash
# Installs what is missing, builds Slidovia with its tests and benchmarks, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
if [ "$(id -u)" = 0 ]; then scripts/install-deps; fi
BUILD_DIR=${BUILD_DIR:-build}
# SLIDOVIA_DEBUG_INFO=OFF builds without debugging information, some 30 % sooner (as CI does).
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSLIDOVIA_DEBUG_INFO="${SLIDOVIA_DEBUG_INFO:-ON}" \
  >/dev/null
cmake --build "$BUILD_DIR"
cd "$BUILD_DIR"
jobs=$(nproc)
# The journeys come after the other tests, at least three at a time. Each counts as three processors, but
# spends most of its time waiting for the screen to settle: one at a time, as that count alone would run
# them on two cores, they took 37 minutes there with the cores three quarters idle; three at a time take 13
# and keep the cores some 40 % busy.
# On one core they run one at a time: three programs with their X servers on one core starve each other's
# pictures past what the journeys allow.
journey_jobs=$((jobs > 9 ? jobs : jobs > 1 ? 9 : 3))
status=0
ctest --output-on-failure -j "$jobs" -LE journey "$@" || status=$?
ctest --output-on-failure -j "$journey_jobs" -L journey "$@" || status=$?
exit "$status"
