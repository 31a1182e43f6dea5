#!/usr/bin/env bash
# Draws the README's pictures from the built plug-in: the editor (through tarnel-render's
# snapshot) and the plate's impulse response as a spectrogram (sox) at the three decays
# marked on the meter. Writes docs/editor.png and docs/impulse-spectrogram-*.png.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
if ! command -v sox >/dev/null; then
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get install -y -qq sox >/dev/null
fi
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"$(nproc)" --target Tarnel9Studio tarnel-render
render=build/release/tools/tarnel-render
mkdir -p docs
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

$render --snapshot docs/editor.png --decay 2.8 --mix 35 --predelay 15 >/dev/null
for decay in 1.0 2.0 3.8; do
  $render --impulse "$tmp/ir.wav" --decay "$decay" >/dev/null
  # Left channel, the first 5 s, 120 dB below the loudest bin, 0 .. 20 kHz.
  sox "$tmp/ir.wav" -n remix 1 rate 40000 trim 0 5 spectrogram -x 1000 -y 257 -z 120 -h \
    -t "Tarnel 9 impulse response, decay $decay s at 500 Hz (left pickup)" \
    -c "tarnel-render --impulse --decay $decay" -o "docs/impulse-spectrogram-$decay.png"
done
echo "written: docs/editor.png docs/impulse-spectrogram-{1.0,2.0,3.8}.png"
