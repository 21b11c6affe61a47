#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build, run and test. Idempotent.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  nlohmann-json3-dev libssl-dev libcurl4-openssl-dev libsqlite3-dev libpugixml-dev libcpp-httplib-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libfontconfig-dev
  libgtest-dev libgmock-dev libbenchmark-dev libnotify-dev
  librsvg2-bin sox python3 fonts-wqy-microhei fonts-comfortaa
  libboost-dev libpq-dev postgresql
  clang-format clang-tidy desktop-file-utils libasound2-dev
  # the window's OpenGL without a GPU, for its drawing tests: Mesa's EGL and llvmpipe, and
  # a virtual X display (the tests start their own)
  libegl-mesa0 libgl1-mesa-dri xvfb
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
