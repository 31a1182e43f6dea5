#!/usr/bin/env bash
# Runs one fuzz target for as long as asked, on every core:
#   scripts/fuzz.sh TARGET SECONDS      (TARGET: state, text, api, presets, lv2, editor)
# Builds build/fuzz with clang first (coverage, ASan, UBSan). The repository's seeds and
# regressions are read, never written; what the fuzzer learns goes to
# build/fuzz/corpus/TARGET. A finding stops the run with its input in
# build/fuzz/findings/TARGET: mend the fault, then keep the input in
# tests/fuzz/regressions/TARGET, where every scripts/test.sh replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/fuzz.sh TARGET SECONDS"
target=${1:?$usage}
seconds=${2:?$usage}
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed (apt-get install clang)"; exit 2; }
[ -f "tests/fuzz/fuzz_$target.cpp" ] || { echo "fuzz.sh: no target '$target' (tests/fuzz/fuzz_*.cpp)"; exit 2; }

# Runs of different targets may start together: one builds at a time.
mkdir -p build/fuzz
(
  flock 9
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_FUZZ=ON \
    -DTARNEL_BENCH=OFF >/dev/null
  cmake --build build/fuzz -j"$(nproc)" --target "fuzz_$target" >/dev/null
) 9>build/fuzz/.build-lock
root=$PWD
work=$root/build/fuzz
mkdir -p "$work/corpus/$target" "$work/findings/$target"
jobs=${FUZZ_JOBS:-$(nproc)}
cd "$work/findings/$target"
# An activation synthesises a response (slow under the sanitizers): generous time per input.
export ASAN_OPTIONS=detect_leaks=0:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The editor's target needs an X server: a virtual one that never resets.
display=()
[ "$target" = editor ] && display=(xvfb-run -a -s "-screen 0 1600x900x24 -noreset")
status=0
"${display[@]}" "$work/tests/fuzz_$target" -max_total_time="$seconds" -jobs="$jobs" -workers="$jobs" -timeout=120 \
  -rss_limit_mb=6144 -max_len=4096 -artifact_prefix="$work/findings/$target/" -print_final_stats=1 \
  "$work/corpus/$target" "$root/tests/fuzz/corpus/$target" "$root/tests/fuzz/regressions/$target" \
  >"$work/findings/$target/run.log" 2>&1 || status=$?
grep -h "stat::number_of_executed_units\|stat::peak_rss_mb\|cov:" fuzz-*.log 2>/dev/null | tail -n 4 || true
if [ $status -ne 0 ] || ls "$work/findings/$target"/crash-* "$work/findings/$target"/timeout-* \
     "$work/findings/$target"/oom-* >/dev/null 2>&1; then
  echo "fuzz.sh: $target found a fault; inputs and logs in $work/findings/$target"
  exit 1
fi
echo "fuzz.sh: $target ran ${seconds} s on $jobs jobs without a finding"
