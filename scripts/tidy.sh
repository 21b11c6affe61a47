#!/usr/bin/env bash
# Runs clang-tidy with .clang-tidy over the core and the engine (src/core, src/engine)
# of a configured build tree (its compile_commands.json): tidy.sh [BUILD_DIR]
# Every finding is an error; exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
jobs="${MIRELUX_JOBS:-$(nproc)}"
[ -f "$build/compile_commands.json" ] || { echo "tidy.sh: $build/compile_commands.json is missing; configure $build first" >&2; exit 2; }
runner=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
[ -n "$runner" ] || { echo "tidy.sh: run-clang-tidy is not installed (Debian package clang-tidy)" >&2; exit 2; }
if ! out=$("$runner" -p "$build" -j "$jobs" -quiet "$PWD/src/(core|engine)/[^/]*\.cpp$" 2>&1); then
  echo "$out" | grep -E "error:|note:|^ " | head -n 200
  echo "tidy: findings in src/core or src/engine (see above)"
  exit 1
fi
echo "tidy: src/core and src/engine are clean"
