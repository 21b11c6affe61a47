#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/*.cpp) with clang in their own build tree and runs
# each for a bounded time (MIRELUX_FUZZ_SECONDS, default 60) from its committed seed
# corpus fuzz/corpus/<target>/. New inputs go to build-fuzz/corpus/<target>/, crashes to
# build-fuzz/artifacts/; the committed corpus is left as it is. Inputs reach 1 MiB, so the
# readers also meet deep nesting and long texts.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${MIRELUX_FUZZ_SECONDS:-60}"
jobs="${MIRELUX_JOBS:-$(nproc)}"
dir=build-fuzz

targets=()
for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done

CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMIRELUX_FUZZ=ON -DMIRELUX_BENCH=OFF -DMIRELUX_ART=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target "${targets[@]}"

mkdir -p "$dir/artifacts" "$dir/logs"
# The targets run side by side (each is one process), so the stage takes about one
# target's time whatever their number.
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$t" "fuzz/corpus/$t"
  echo "== fuzzing $t for ${seconds}s"
  "$dir/fuzz/$t" -max_total_time="$seconds" -max_len=1048576 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$t-" "$dir/corpus/$t" "fuzz/corpus/$t" >"$dir/logs/$t.log" 2>&1 &
  pids+=("$!")
done
failed=0
for i in "${!targets[@]}"; do
  if ! wait "${pids[$i]}"; then
    failed=$((failed + 1))
    echo "== ${targets[$i]} failed; its log:"
    tail -n 60 "$dir/logs/${targets[$i]}.log"
  fi
done
passed=$((${#targets[@]} - failed))
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
