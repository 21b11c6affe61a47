#!/usr/bin/env bash
# Builds the browser version of the game into a site folder that `mirelux-server --web`
# serves: build-web.sh [BUILD_DIR] [extra cmake options...] (default build-web; the site
# is BUILD_DIR/site). Installs what it needs first (scripts/install-web-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-web}"
[ $# -gt 0 ] && shift
jobs="${MIRELUX_JOBS:-$(nproc)}"
cache="$(./scripts/install-web-deps.sh | tail -n1)"
# Debian's emscripten runs its tools on the machine's node, which needs these.
export NODE_PATH=/usr/share/nodejs
export NODE_OPTIONS="${NODE_OPTIONS:+$NODE_OPTIONS }--no-experimental-fetch"
emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELUX_WEB_PREFIX="$cache/wasm" \
  -DMIRELUX_BENCH=OFF "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
echo "$dir/site"
