#!/usr/bin/env bash
# Builds a release build and starts the game. It shares build/release with scripts/test.sh, so
# both configure it alike and the tools the README names (varnok-headless, varnok_bench) stay.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOK_BENCH=ON >/dev/null
cmake --build build/release --target varnok varnok-headless varnok_bench
exec build/release/varnok "$@"
