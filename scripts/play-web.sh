#!/usr/bin/env bash
# Builds the game for the browser and serves it with the game server, for a phone on the
# same network: play-web.sh [PORT] (default 8765). Prints the addresses to open.
set -euo pipefail
cd "$(dirname "$0")/.."
port="${1:-${MIRELUX_SERVER_PORT:-8765}}"
./scripts/install-packages.sh
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
site="$(./scripts/build-web.sh build-web | tail -n1)"
if ! ./build/src/mirelux-server --help | grep -q -- '--web'; then
  echo "play-web: this mirelux-server cannot serve the page (no --web option)" >&2
  exit 1
fi
data="${XDG_DATA_HOME:-}"
[[ "$data" == /* ]] || data="$HOME/.local/share"
data="$data/mirelux"
mkdir -p "$data"
echo "play-web: open one of these on a phone on the same network:"
for ip in $(hostname -I 2>/dev/null); do
  [[ "$ip" == *:* ]] || echo "  http://$ip:$port/"
done
echo "  http://127.0.0.1:$port/ (this computer)"
exec ./build/src/mirelux-server --bind 0.0.0.0 --port "$port" --db "$data/mirelux-server.sqlite3" --web "$site"
