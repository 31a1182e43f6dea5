#!/usr/bin/env bash
# Draws the README's pictures from the built plug-in: the editor's two views (through
# tarnel-render's snapshot), the plate's impulse response as a spectrogram (sox) at the
# three decays marked on the meter, and three designed plates' beside the classic one.
# Writes docs/editor.png, docs/plate-view.png, docs/tone-view.png and docs/*spectrogram-*.png.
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
$render --snapshot docs/tone-view.png --view tone --decay 2.5 --set low-cut=150 --set high-cut=9000 --set stereo-width=120 \
  --set predelay-sync=1/8 --set duck=6 --set duck-threshold=-24 >/dev/null
$render --snapshot docs/plate-view.png --view plate --decay 2.5 --set material=brass --set length=1.4 \
  --set width=0.9 --set thickness=1 --set tension=2500 --set left-x=0.2 --set right-y=0.7 >/dev/null
for decay in 1.0 2.0 3.8; do
  $render --impulse "$tmp/ir.wav" --decay "$decay" >/dev/null
  # Left channel, the first 5 s, 120 dB below the loudest bin, 0 .. 20 kHz.
  sox "$tmp/ir.wav" -n remix 1 rate 40000 trim 0 5 spectrogram -x 1000 -y 257 -z 120 -h \
    -t "Tarnel 9 impulse response, decay $decay s at 500 Hz (left pickup)" \
    -c "tarnel-render --impulse --decay $decay" -o "docs/impulse-spectrogram-$decay.png"
done
# Designed plates at decay 2.5 s beside the classic plate at the same decay.
designs=(
  "classic:"
  "small-aluminium:--set material=aluminium --set length=0.6 --set width=0.4 --set thickness=1.5 --set tension=300 --set brightness=85"
  "gold-foil:--set material=gold --set length=0.6 --set width=0.4 --set thickness=0.02 --set tension=150 --set brightness=70"
  "big-steel-sheet:--set length=3 --set width=2 --set brightness=20"
)
for d in "${designs[@]}"; do
  name=${d%%:*}
  # shellcheck disable=SC2086  # the options are words
  $render --impulse "$tmp/ir.wav" --decay 2.5 ${d#*:} >/dev/null
  sox "$tmp/ir.wav" -n remix 1 rate 40000 trim 0 5 spectrogram -x 1000 -y 257 -z 120 -h \
    -t "Tarnel 9 Studio, $name plate, decay 2.5 s at 500 Hz (left pickup)" \
    -c "tarnel-render --impulse --decay 2.5 ${d#*:}" -o "docs/plate-spectrogram-$name.png"
done
echo "written: docs/editor.png docs/plate-view.png docs/tone-view.png docs/impulse-spectrogram-{1.0,2.0,3.8}.png docs/plate-spectrogram-*.png"
