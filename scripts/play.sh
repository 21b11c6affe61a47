#!/usr/bin/env bash
# Installs, builds and starts the game in a window, with the local game server beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-packages.sh
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec ./build/src/mirelux "$@"
