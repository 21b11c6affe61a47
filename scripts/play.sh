#!/usr/bin/env bash
# Installs, builds and starts the game in a window, with the local game server beside it.
# The server keeps its records in the per-user data directory and stops when the game
# exits; a mirelux-server already running on the port is used as it is.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-packages.sh
./scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo

data="${XDG_DATA_HOME:-}"
[[ "$data" == /* ]] || data="$HOME/.local/share"
data="$data/mirelux"
port="${MIRELUX_SERVER_PORT:-8765}"
mkdir -p "$data"
# A --data-dir given to the game is where its saves go.
saves="$data"
for ((k = 1; k <= $#; k++)); do
  if [[ "${!k}" == --data-dir ]]; then next=$((k + 1)); saves="${!next:-$data}"; fi
done

echo "play: the game     $PWD/build/src/mirelux (resources in $PWD/build/res)"
echo "play: the server   $PWD/build/src/mirelux-server"
echo "play: saves        $saves (remove it to start afresh)"

# True when a mirelux-server answers on the port.
server_answers() {
  local reply
  reply=$(timeout 2 bash -c "exec 3<>/dev/tcp/127.0.0.1/$port &&
    printf 'GET /api/ping HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3 && cat <&3" 2>/dev/null) || return 1
  [[ "$reply" == *'"server":"mirelux-server"'* ]]
}

server_pid=""
stop_server() {
  if [[ -n "$server_pid" ]]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=""
  fi
}
trap stop_server EXIT
trap 'exit 130' INT TERM

if server_answers; then
  echo "play: using the mirelux-server already running on port $port"
else
  log="$data/mirelux-server.log"
  ./build/src/mirelux-server --port "$port" --db "$data/mirelux-server.sqlite3" >>"$log" 2>&1 &
  server_pid=$!
  for _ in $(seq 50); do
    server_answers && break
    if ! kill -0 "$server_pid" 2>/dev/null; then
      wait "$server_pid" 2>/dev/null || true
      server_pid=""
      echo "play: mirelux-server did not start (see $log); events stay queued in the game" >&2
      tail -n 3 "$log" >&2 || true
      break
    fi
    sleep 0.1
  done
  if [[ -n "$server_pid" ]]; then
    echo "play: mirelux-server on port $port: records in $data/mirelux-server.sqlite3, log in $log"
  fi
fi

export MIRELUX_SERVER="${MIRELUX_SERVER:-http://127.0.0.1:$port/}"
echo "play: events go to $MIRELUX_SERVER"
status=0
./build/src/mirelux "$@" || status=$?
exit "$status"
