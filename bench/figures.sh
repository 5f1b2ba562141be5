#!/usr/bin/env bash
# Builds the benchmarks and prints every figure of docs/performance.md with its anchor, in one run:
# on 1, 2, 4 and all cores (taskset) the Open of the generated books against single-threaded zlib
# inflate of the same file and the save against gzwrite wb9; the automatic save's longest
# event-loop gap and the Open in fresh processes; the peak memory of an Open; the jump list, the
# start-up, the Statistics screen, GPS recordings, tables, PDF pages and the undo history.
#   bench/figures.sh [build folder, default build-bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j6 --target logbook_bench gzipsink_bench memory_bench gui_bench statistics_bench \
    track_bench exchange_bench logpdf_bench history_bench >/dev/null
export QT_QPA_PLATFORM=offscreen
last=$(($(nproc) - 1))
# The cpu list for taskset: the first N cores, or all of them.
cpus_of() { if [ "$1" = all ]; then echo "0-$last"; else echo "0-$(($1 - 1))"; fi; }
repeat=(--benchmark_repetitions=3 --benchmark_report_aggregates_only=true)
for cores in 1 2 4 all; do
    echo "== Open, $cores cores"
    taskset -c "$(cpus_of "$cores")" "$build/bench/logbook_bench" "${repeat[@]}" \
        --benchmark_filter='^(Open|InflateBaseline|OpenSingleStream|InflateSingleStream)/(10000|100000)/' |
        grep -E '^(cores|load vs inflate|one stream)'
done
for cores in 1 2 4 all; do
    echo "== Save, $cores cores"
    taskset -c "$(cpus_of "$cores")" "$build/bench/gzipsink_bench" "${repeat[@]}" \
        --benchmark_filter='^(Compress|CompressBaseline|SaveAsParallel|SaveAsSingleStream)/10000/' |
        grep -E '^(cores|compress|SaveAs|size)'
done
echo "== The program: automatic save, Open in fresh processes, the jump list, start-up"
"$build/bench/gui_bench" | grep -E '^(auto-save|open |fill|find|scroll|start-up)'
echo "== Peak memory of an Open"
"$build/bench/memory_bench" | grep -E '^memory'
echo "== The Statistics screen, GPS recordings, tables and PDF pages, the undo history"
"$build/bench/statistics_bench" | grep -E '^(statistics|profile)'
"$build/bench/track_bench" | tail -4
"$build/bench/exchange_bench" "${repeat[@]}" | tail -6
"$build/bench/logpdf_bench" | tail -3
"$build/bench/history_bench" | grep -E '^history'
