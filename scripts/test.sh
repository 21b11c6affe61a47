#!/usr/bin/env bash
# Installs, builds and runs every test. Each stage stops the run when it fails:
#   1. release build, warnings as errors; every test
#   2. the browser build: the core's tests under node, the game in a headless Chromium
#   3. AddressSanitizer + UndefinedBehaviorSanitizer build; every test
#   4. ThreadSanitizer build of the server and the network code; their tests
#   5. clang-tidy over the core and the engine (scripts/tidy.sh)
#   6. the .deb: built, unpacked, run from another directory (packaging/check_deb.sh)
#   7. formatting: every C++ file in the house style (scripts/format.sh)
#   8. each libFuzzer target for a bounded time (scripts/fuzz.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-packages.sh
jobs="${MIRELUX_JOBS:-$(nproc)}"
stage() { echo "== test.sh: $* ($(date -u +%H:%M:%S))"; }

stage "release build and every test"
# CI debugs nothing in these trees: the release tree is built without debugger data and
# the sanitizer trees with line tables only (enough for the sanitizers' stacks), which
# takes a fifth off each build.
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRELUX_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"
ctest --test-dir build --output-on-failure -j "$jobs"

# The browser build with the core's tests run as wasm under node, and the game played in
# a real headless Chromium from the game server (build-web.sh installs emscripten,
# Chromium and the test's driver first).
stage "the browser build in headless Chromium"
./scripts/build-web.sh build-web
ctest --test-dir build-web --output-on-failure -j "$jobs"
NODE_PATH="$(./scripts/install-web-deps.sh | tail -n1)/node/node_modules" \
  node tests/web/browser_test.cjs --site build-web/site --server build/src/mirelux-server --out build-web/browser-test

stage "AddressSanitizer and UndefinedBehaviorSanitizer"
./scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DMIRELUX_SANITIZE=ON -DMIRELUX_BENCH=OFF -DMIRELUX_WERROR=ON \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The server's threads and the HTTP client are where threads meet: their test programs
# only (the game-to-server test runs the whole game program, which this tree does not build).
# GCC warns that the network library's memory fences are outside what the sanitizer
# models (-Wtsan); that is a note on the library's code, not a race, so it is not an error.
stage "ThreadSanitizer: the server and the upload code"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRELUX_TSAN=ON -DMIRELUX_BENCH=OFF \
  -DMIRELUX_ART=OFF -DMIRELUX_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG -Wno-tsan" >/dev/null
cmake --build build-tsan -j "$jobs" --target server_tests net_tests mirelux-server
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
  ctest --test-dir build-tsan -L '^(server|net)$' -E '^GameToServer\.' --output-on-failure -j "$jobs"

stage "clang-tidy over the core and the engine"
./scripts/tidy.sh build

stage "the .deb"
packaging/check_deb.sh build

# A file off the style fails the run: ./scripts/format.sh rewrites what a change touched.
stage "formatting"
./scripts/format.sh --check --all

# Half a minute per target here (they run side by side); MIRELUX_FUZZ_SECONDS asks for more.
stage "fuzzing"
MIRELUX_FUZZ_SECONDS="${MIRELUX_FUZZ_SECONDS:-30}" ./scripts/fuzz.sh
stage "done"
