#!/usr/bin/env bash
# Installs what is missing (BENCH_PACKAGES in scripts/packages.sh, valgrind among them), builds the
# program and its benchmarks in a Release configuration of their own (build/bench) and runs them,
# offscreen and then on a virtual X server with a session bus of its own: start-up and peak memory
# against the baselines, the response to clicks, and, under valgrind, the instructions each
# start-up executes (a count no other load on the machine can change).
# ROUNDS=<n> changes the number of start-up rounds (60).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=build/bench
variants=(empty_window text_window text_list coded_windows program)
declare -A title=([empty_window]="(a) empty window" [text_window]="(a1) bold sentence"
                  [text_list]="(a2) sentence and list" [coded_windows]="(b) same windows in code"
                  [program]="tiveron (reads layouts)")

# Instructions executed up to the first paint, one run of each variant on the current platform.
count_instructions()
{
    local counts
    counts=$(mktemp -d)
    declare -A executed
    echo "Instructions executed up to the first paint, QT_QPA_PLATFORM=$QT_QPA_PLATFORM (valgrind --tool=callgrind):"
    for variant in "${variants[@]}"; do
        # The probe ends the event loop with QCoreApplication::exit once the window is painted;
        # the count dumped on entering it covers the start-up alone, not the shutdown.
        valgrind --tool=callgrind --dump-before='QCoreApplication::exit*' \
            --callgrind-out-file="$counts/$variant" "$build/bench/bench_startup_$variant" >/dev/null 2>&1
        executed[$variant]=$(awk '/^totals:/ { print $2 }' "$counts/$variant.1")
        printf '%-26s %'"'"'14d\n' "${title[$variant]}" "${executed[$variant]}"
    done
    rm -rf "$counts"
    for variant in empty_window text_window text_list coded_windows; do
        awk -v p="${executed[program]}" -v b="${executed[$variant]}" -v t="${title[$variant]%% *}" \
            'BEGIN { printf "tiveron / %-5s %.3fx\n", t, p / b }'
    done
}

if [ "${1:-}" = --count-instructions ]; then
    count_instructions
    exit
fi

source scripts/packages.sh
install_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTIVERON_BENCHMARKS=ON >/dev/null
if ! log=$(cmake --build "$build" --target bench_baseline_check bench_startup bench_response 2>&1); then
    echo "$log" >&2
    exit 1
fi

# Whatever else runs on the machine shows up as noise. Where the user may (root, or CAP_SYS_NICE),
# the runs take a real-time priority so that other processes cannot preempt them; the figures
# say which way they were taken.
shield=()
if chrt -f 10 true 2>/dev/null; then
    shield=(chrt -f 10)
fi

# A virtual X server without a window manager that stays as it is between clients (Xvfb otherwise
# resets whenever its last client leaves, and refuses the next while it does), and a session bus
# of its own: without one, every Qt process on X11 starts dbus-launch to look for it (some 20 ms,
# and noisy).
on_x11()
{
    QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" dbus-run-session -- "$@" \
        2> >(grep -v 'Failed to set fd limit' >&2)
}

# The baseline is only a yardstick while it matches the layouts.
if ! QT_QPA_PLATFORM=offscreen "$build/bench/bench_baseline_check" 2>/dev/null; then
    echo "Baseline (b) no longer matches the layouts (above): update bench/coded_windows.cpp." >&2
    echo "The figures against (b) below do not compare like with like." >&2
fi
echo
"${shield[@]}" "$build/bench/bench_startup" --rounds "${ROUNDS:-60}"
echo
on_x11 "${shield[@]}" "$build/bench/bench_startup" --rounds "${ROUNDS:-60}" --platform xcb
echo
QT_QPA_PLATFORM=offscreen "${shield[@]}" "$build/bench/bench_response" --rounds 50 2>/dev/null
echo
on_x11 "${shield[@]}" "$build/bench/bench_response" --rounds 50
echo
QT_QPA_PLATFORM=offscreen count_instructions
echo
on_x11 bash "${BASH_SOURCE[0]}" --count-instructions
