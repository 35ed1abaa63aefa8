#!/usr/bin/env bash
# Builds and runs every test: a release build, then once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a few seconds of every fuzz target when clang is there. Pass
# --quick to skip the sanitizer and fuzz passes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNOK_BENCH=ON >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs" --output-on-failure --timeout 300
if [ "${1:-}" != "--quick" ]; then
  cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARNOK_SANITIZE=ON -DVARNOK_BENCH=OFF >/dev/null
  cmake --build build/sanitize -j "$jobs" --target varnok_tests
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/sanitize -j "$jobs" --output-on-failure --timeout 600
  if command -v clang++ >/dev/null; then
    scripts/fuzz.sh 5
  else
    echo "no clang++: the fuzz targets are not run"
  fi
fi
