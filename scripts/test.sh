#!/usr/bin/env bash
# Builds and runs every test: an optimised build, one with AddressSanitizer and
# UndefinedBehaviorSanitizer, the threads test under ThreadSanitizer, the release
# (scripts/release.sh) checked on Debian 11 and on this system (needs root or sudo), and a
# minute of fuzzing for each fuzz target with clang (scripts/deps.sh installs it; without
# it the fuzzing is skipped, and every build above still replays the seeds and regressions).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

run_suite() {  # build-dir, cmake options...
  local dir=$1; shift
  cmake -S . -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure)
}

echo "== optimised build"
run_suite build/release -DCMAKE_BUILD_TYPE=Release
echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
  run_suite build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_SANITIZE=ON
echo "== ThreadSanitizer build (threads test)"
cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_TSAN=ON >/dev/null
cmake --build build/tsan -j"$jobs" --target threads_tests Tarnel9
(cd build/tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -R '^threads$')
echo "== release: portable binaries, tarball and Debian package, checked on Debian 11 and here"
sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
$sudo_cmd scripts/release.sh
$sudo_cmd tests/release/check_release.sh build/release

if command -v clang++ >/dev/null; then
  echo "== fuzzing: a minute for each target"
  for target in state text presets api lv2 editor; do
    FUZZ_JOBS=$jobs scripts/fuzz.sh "$target" "${TARNEL_FUZZ_SECONDS:-60}"
  done
else
  echo "== fuzzing skipped: no clang (the seeds and regressions were replayed above)"
fi
