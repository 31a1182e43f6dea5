#!/usr/bin/env bash
# Builds both plug-ins and runs them through the project's command-line host: the
# built-in test signal through Tarnel 9 Studio and through Tarnel 9 (they sound the same),
# and the plate's impulse response, written to out/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target Tarnel9 Tarnel9Studio tarnel-render
render=build/release/tools/tarnel-render
plugins=$(pwd)/build/release/src/formats/clap
mkdir -p out
$render --info
echo
$render -o out/demo.wav --decay 2.8 --mix 35 --predelay 15
$render --plugin "$plugins/Tarnel9.clap" -o out/demo-tarnel9.wav --decay 2.8 --mix 35 --predelay 15
$render --impulse out/impulse.wav --decay 2.8
$render --snapshot out/editor.png --decay 2.8 --mix 35 --predelay 15
echo
echo "results in $(pwd)/out: demo.wav (the test signal through Tarnel 9 Studio), demo-tarnel9.wav (the same"
echo "through Tarnel 9), impulse.wav (the plate's response), editor.png (the editor)"
echo "plug-ins: $plugins/Tarnel9Studio.clap and $plugins/Tarnel9.clap"
