#!/usr/bin/env bash
# Builds a release build and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOK_BENCH=OFF >/dev/null
cmake --build build/release --target varnok
exec build/release/varnok "$@"
