#!/usr/bin/env bash
# Builds the program and its benchmarks in a Release configuration of their own (build/bench) and
# runs them: start-up and peak memory against the two baselines, then the response to clicks.
# ROUNDS=<n> changes the number of start-up rounds (40).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
install_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTIVERON_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target bench_baseline_check bench_startup bench_response >/dev/null

export QT_QPA_PLATFORM=offscreen
# Whatever else runs on the machine shows up as noise. Where the user may (root, or CAP_SYS_NICE),
# the runs take a real-time priority so that other processes cannot preempt them; the figures
# say which way they were taken.
shield=()
if chrt -f 10 true 2>/dev/null; then
    shield=(chrt -f 10)
fi

# The baseline is only a yardstick while it matches the layouts.
if ! "$build/bench/bench_baseline_check" 2>/dev/null; then
    echo "Baseline (b) no longer matches the layouts (above): update bench/coded_windows.cpp." >&2
    echo "The figures against (b) below do not compare like with like." >&2
fi
echo
"${shield[@]}" "$build/bench/bench_startup" --rounds "${ROUNDS:-40}"
echo
"${shield[@]}" "$build/bench/bench_response" --rounds 50 2>/dev/null
