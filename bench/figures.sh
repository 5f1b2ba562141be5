#!/usr/bin/env bash
# Builds the benchmarks and prints every figure of docs/performance.md with its anchor, on 1, 2, 4
# and all cores (taskset), in one run: the Open of the project's books against single-threaded zlib
# inflate of the same file, the save against gzwrite wb9, the automatic save's longest event-loop gap
# and the Open in fresh processes, and the peak memory of an Open.
#   bench/figures.sh [build folder, default build-bench]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j6 --target logbook_bench gzipsink_bench memory_bench gui_bench >/dev/null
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
echo "== The program: automatic save and Open in fresh processes"
QT_QPA_PLATFORM=offscreen "$build/bench/gui_bench" --benchmark_filter='^(AutoSave|OpenOnCores)/' |
    grep -E '^(auto-save|open )'
echo "== Peak memory of an Open"
"$build/bench/memory_bench" | grep -E '^(peak|memory)' || true
