#!/usr/bin/env bash
# Builds the fuzz targets with clang when needed and runs each one for the given number of seconds
# on its corpus, then prints executions, coverage and findings per target. Fails when any target
# found a crash, a leak, a timeout or ran out of memory.
#
#   fuzz/run.sh <seconds> [target...]
#
# Environment:
#   FUZZ_BUILD  build folder (default: build-fuzz in the repository)
#   FUZZ_WORK   grown corpora, logs and findings (default: $FUZZ_BUILD/work); the committed seeds
#               in fuzz/corpus/<target> are read, never written
#   FUZZ_JOBS   processes per target (default 1)
#   FUZZ_ARGS   further libFuzzer options
#   JOBS        parallel jobs of the build (default: the number of processors)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
all_targets=(fuzz_parser fuzz_logbook_open fuzz_datetime fuzz_typed fuzz_roundtrip fuzz_track fuzz_csvimport)

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
    echo "usage: $0 <seconds> [target...]   targets: ${all_targets[*]}" >&2
    exit 2
fi
seconds="$1"
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")

build="${FUZZ_BUILD:-$root/build-fuzz}"
work="${FUZZ_WORK:-$build/work}"
jobs="${FUZZ_JOBS:-1}"

if ! command -v clang++ >/dev/null; then
    echo "clang++ is needed for the fuzz targets (scripts/deps.sh installs clang)" >&2
    exit 2
fi
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" "${generator[@]}" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
# The build's output is shown only when it fails, so that a broken target says why.
buildLog="$(mktemp)"
if ! cmake --build "$build" --target "${targets[@]}" -j "${JOBS:-$(nproc)}" >"$buildLog" 2>&1; then
    grep -E 'error|FAILED' "$buildLog" | head -n 40 >&2
    echo "the fuzz targets did not build" >&2
    rm -f "$buildLog"
    exit 1
fi
rm -f "$buildLog"

max_len() {
    case "$1" in
    fuzz_parser | fuzz_logbook_open | fuzz_track) echo 16384 ;;
    fuzz_roundtrip) echo 4096 ;;
    *) echo 256 ;;
    esac
}

dict() {
    case "$1" in
    fuzz_parser | fuzz_logbook_open) echo "-dict=$here/xml.dict" ;;
    esac
}

# libFuzzer's own leak check, with the sanitizers' reports stopping the run.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# Findings of this run only; those of earlier runs stay where they are.
mkdir -p "$work"
marker="$work/.started"
touch "$marker"

pids=()
for target in "${targets[@]}"; do
    if [ ! -x "$build/$target" ]; then
        echo "unknown target: $target" >&2
        exit 2
    fi
    dir="$work/$target"
    mkdir -p "$dir/corpus" "$dir/findings" "$dir/logs"
    rm -f "$dir/logs/"*.log
    args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$(max_len "$target")"
        -artifact_prefix="$dir/findings/" -print_final_stats=1 $(dict "$target") ${FUZZ_ARGS:-})
    (
        cd "$dir/logs"
        if [ "$jobs" -gt 1 ]; then
            # Each job runs for the whole time; their logs are fuzz-<n>.log.
            "$build/$target" "${args[@]}" -jobs="$jobs" -workers="$jobs" "$dir/corpus" "$here/corpus/$target" \
                >/dev/null 2>&1 || true
        else
            "$build/$target" "${args[@]}" "$dir/corpus" "$here/corpus/$target" >fuzz-0.log 2>&1 || true
        fi
    ) &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid"
done

status=0
for target in "${targets[@]}"; do
    dir="$work/$target"
    runs=0
    cov=""
    for log in "$dir/logs/"fuzz-*.log; do
        [ -f "$log" ] || continue
        n=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' "$log" | tail -n 1)
        # A run stopped by a finding prints no final statistics; its last status line counts.
        [ -z "$n" ] && n=$(sed -n 's/^#\([0-9]*\).*/\1/p' "$log" | tail -n 1)
        runs=$((runs + ${n:-0}))
        c=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2 || true)
        [ -n "$c" ] && { [ -z "$cov" ] || [ "$c" -gt "$cov" ]; } && cov="$c"
    done
    findings=$(find "$dir/findings" -type f -newer "$marker" \( -name 'crash-*' -o -name 'leak-*' \
        -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    corpus=$(find "$dir/corpus" -type f | wc -l)
    printf '%-18s %12s executions  coverage %6s  corpus %6s  findings %s\n' "$target" "$runs" "${cov:-?}" \
        "$corpus" "$findings"
    if [ "$findings" -gt 0 ]; then
        status=1
        find "$dir/findings" -type f -newer "$marker" | sed 's/^/    /'
        grep -h -m 3 -E 'ERROR|runtime error|fuzz_[a-z_]+: ' "$dir/logs/"*.log | sed 's/^/    /' || true
    fi
done
exit $status
