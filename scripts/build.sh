#!/usr/bin/env bash
# Builds zq-builder into build/ and shows what it does.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DZQ_TESTS=OFF
cmake --build build -j"$(nproc)"
build/zq-builder --help
