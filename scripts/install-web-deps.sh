#!/usr/bin/env bash
# Installs what the browser build and its test need, beside the native packages:
#   - the native packages (scripts/install-packages.sh), then Debian's emscripten,
#     binaryen, chromium, python3-fonttools and pngquant (the page's smaller pictures);
#   - pugixml built for WebAssembly from Debian's own source package (fetched through a
#     deb-src entry with the same address and suite as the system's Debian entry), and
#     nlohmann-json's headers, into a prefix in the cache;
#   - playwright-core from npm into the cache (it drives Debian's chromium; no browser
#     is downloaded).
# The cache lives outside the repository: $MIRELUX_WEB_CACHE, or ~/.cache/mirelux-web.
# Idempotent; prints the cache folder on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
CACHE="${MIRELUX_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mirelux-web}"
PREFIX="$CACHE/wasm"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export NODE_PATH=/usr/share/nodejs

# The native packages first: the web build makes the same art (rsvg-convert, sox) and
# subsets the same typefaces, and its test runs the native game server.
./scripts/install-packages.sh
PACKAGES=(emscripten binaryen chromium python3-fonttools pngquant)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# Node.js and npm may come from elsewhere than Debian (the machine's own node with npm).
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# pugixml for wasm, from the Debian source of the version the native build uses.
if [ ! -f "$PREFIX/lib/libpugixml.a" ]; then
  mkdir -p "$CACHE/src"
  if ! ls "$CACHE"/src/pugixml_*.orig.tar.* >/dev/null 2>&1; then
    if ! apt-get source --download-only --print-uris pugixml >/dev/null 2>&1 ||
       [ -z "$(apt-get source --download-only --print-uris pugixml 2>/dev/null | grep orig)" ]; then
      # A deb-src entry beside the Debian entry the machine already has.
      uri="$(awk '/^URIs:/ && $2 !~ /security/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)"
      suite="$(awk '/^Suites:/ {print $2; exit}' /etc/apt/sources.list.d/debian.sources 2>/dev/null || true)"
      if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        read -r uri suite < <(awk '$1 == "deb" && $2 !~ /security/ {print $2, $3; exit}' /etc/apt/sources.list)
      fi
      uri="${uri:-http://deb.debian.org/debian}"
      suite="${suite:-bookworm}"
      printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$uri" "$suite" | $SUDO tee /etc/apt/sources.list.d/mirelux-deb-src.sources >/dev/null
      $SUDO apt-get update -qq
    fi
    (cd "$CACHE/src" && apt-get source --download-only pugixml >/dev/null)
  fi
  orig="$(ls "$CACHE"/src/pugixml_*.orig.tar.* | head -n1)"
  rm -rf "$CACHE/src/pugixml" "$CACHE/build-pugixml"
  mkdir -p "$CACHE/src/pugixml"
  tar -xf "$orig" -C "$CACHE/src/pugixml" --strip-components=1
  emcmake cmake -S "$CACHE/src/pugixml" -B "$CACHE/build-pugixml" -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    -DCMAKE_CXX_FLAGS="-fexceptions" >/dev/null
  cmake --build "$CACHE/build-pugixml" -j "${MIRELUX_JOBS:-2}" >/dev/null
  cmake --install "$CACHE/build-pugixml" >/dev/null
fi

# nlohmann-json is headers only: the Debian package's headers, staged where the wasm
# compiler looks (the system include folder itself would bring the host's libc).
if [ ! -f "$PREFIX/include/nlohmann/json.hpp" ] || [ /usr/include/nlohmann/json.hpp -nt "$PREFIX/include/nlohmann/json.hpp" ]; then
  mkdir -p "$PREFIX/include"
  rm -rf "$PREFIX/include/nlohmann"
  cp -r /usr/include/nlohmann "$PREFIX/include/nlohmann"
fi

# The browser test's driver.
if [ ! -f "$CACHE/node/node_modules/playwright-core/package.json" ]; then
  mkdir -p "$CACHE/node"
  (cd "$CACHE/node" && { [ -f package.json ] || echo '{"private":true}' >package.json; } &&
    npm install --no-audit --no-fund --silent playwright-core@1 >/dev/null)
fi
echo "$CACHE"
