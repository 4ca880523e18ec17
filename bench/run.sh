#!/usr/bin/env bash
# Builds the program and its benchmarks in a Release configuration of their own (build/bench) and
# runs them: start-up and peak memory against the two baselines, then the response to clicks, and,
# where valgrind is installed, the instructions each start-up executes (a count no other load on
# the machine can change). ROUNDS=<n> changes the number of start-up rounds (60).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
install_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}"

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTIVERON_BENCHMARKS=ON >/dev/null
if ! log=$(cmake --build "$build" --target bench_baseline_check bench_startup bench_response 2>&1); then
    echo "$log" >&2
    exit 1
fi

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
"${shield[@]}" "$build/bench/bench_startup" --rounds "${ROUNDS:-60}"
echo
"${shield[@]}" "$build/bench/bench_response" --rounds 50 2>/dev/null

if command -v valgrind >/dev/null; then
    echo
    echo "Instructions executed up to the first paint (valgrind --tool=callgrind, one run each):"
    counts=$(mktemp -d)
    trap 'rm -rf "$counts"' EXIT
    declare -A executed
    declare -A title=([empty_window]="(a) empty window" [coded_windows]="(b) same windows in code"
                      [program]="tiveron (reads layouts)")
    for variant in empty_window coded_windows program; do
        # The probe ends the event loop with QCoreApplication::exit once the window is painted;
        # the count dumped on entering it covers the start-up alone, not the shutdown.
        valgrind --tool=callgrind --dump-before='QCoreApplication::exit*' \
            --callgrind-out-file="$counts/$variant" "$build/bench/bench_startup_$variant" >/dev/null 2>&1
        executed[$variant]=$(awk '/^totals:/ { print $2 }' "$counts/$variant.1")
        printf '%-26s %'"'"'14d\n' "${title[$variant]}" "${executed[$variant]}"
    done
    awk -v p="${executed[program]}" -v a="${executed[empty_window]}" -v b="${executed[coded_windows]}" \
        'BEGIN { printf "\ntiveron / (a)  %.3fx\ntiveron / (b)  %.3fx\n", p / a, p / b }'
fi
