#!/usr/bin/env bash
# Builds every executable into build/ (zq-builder, zq-report, zq-preview,
# zq-machine) and then the example cartridge of examples/ (examples/menu.bin
# and examples/menu.crt).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build
cmake --build build -j"$(nproc)" --target zq-builder zq-report zq-preview zq-machine
build/zq-builder -v -m examples/menu.csv -i examples/menu.bin -c examples/menu.crt
