#!/usr/bin/env bash
# Builds the builder and the benchmark with optimisation (no sanitizers) and
# runs the benchmark: the largest EasyFlash, MagicDesk and MagicDesk 264
# images and the largest menu block, built, read and dumped back.
#   scripts/bench.sh [--repeat N] [--keep]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=${BENCH_BUILD:-build-bench}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DZQ_BENCH=ON -DZQ_TESTS=OFF >/dev/null
cmake --build "$build" --target zq-builder zq-bench -j"$(nproc)"
"$build/zq-bench" --builder "$build/zq-builder" "$@"
