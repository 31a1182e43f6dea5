#!/usr/bin/env bash
# Builds the plug-in and shows it through the project's own command-line host.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target Tarnel9 tarnel-render
build/release/tools/tarnel-render --info
echo
echo "plug-in built at build/release/src/tarnelplugin/Tarnel9.clap"
