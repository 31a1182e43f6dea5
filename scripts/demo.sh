#!/usr/bin/env bash
# Builds the plug-in and runs it through the project's command-line host: the built-in
# test signal and the plate's impulse response, written to out/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target Tarnel9 tarnel-render
render=build/release/tools/tarnel-render
mkdir -p out
$render --info
echo
$render -o out/demo.wav --decay 2.8 --mix 35 --predelay 15
$render --impulse out/impulse.wav --decay 2.8
$render --snapshot out/editor.png --decay 2.8 --mix 35 --predelay 15
echo
echo "results in $(pwd)/out: demo.wav (the test signal through the reverb), impulse.wav (the plate's response), editor.png (the editor)"
echo "plug-in: $(pwd)/build/release/src/formats/clap/Tarnel9.clap"
