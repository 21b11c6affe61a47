#!/usr/bin/env bash
# Installs, builds and runs every test: a release build, then the same tests again in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-packages.sh
jobs="${MIRELUX_JOBS:-$(nproc)}"

./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build --output-on-failure -j "$jobs"

./scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DMIRELUX_SANITIZE=ON -DMIRELUX_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Then each libFuzzer target for about a minute from its seed corpus.
./scripts/fuzz.sh
