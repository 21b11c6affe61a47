#!/usr/bin/env bash
# Installs, builds and runs every test: a release build, then the same tests again in a
# build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-packages.sh
jobs="${MIRELUX_JOBS:-$(nproc)}"

./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build --output-on-failure -j "$jobs"

# The browser build with the core's tests run as wasm under node, and the game played in
# a real headless Chromium from the game server (build-web.sh installs emscripten,
# Chromium and the test's driver first).
./scripts/build-web.sh build-web
ctest --test-dir build-web --output-on-failure -j "$jobs"
NODE_PATH="$(./scripts/install-web-deps.sh | tail -n1)/node/node_modules" \
  node tests/web/browser_test.cjs --site build-web/site --server build/src/mirelux-server --out build-web/browser-test

./scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DMIRELUX_SANITIZE=ON -DMIRELUX_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# Then each libFuzzer target for about a minute from its seed corpus.
./scripts/fuzz.sh
