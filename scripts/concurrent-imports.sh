#!/bin/bash
# Two `ventari-cli import` processes started together on one book, ROUNDS times for each state of
# the lock file beside it: a lock that works, a dangling link, a folder, a pipe, a stale lock of
# another user (run as nobody; root only) and a book whose name leaves no room for a lock name.
# Every import that exits 0 must have its jump in the book; a lock that cannot be taken must
# refuse both. Prints one line per state and exits 1 when a jump was lost.
#
# scripts/concurrent-imports.sh [ROUNDS] [VENTARI_CLI]

set -u
rounds=${1:-200}
cli=${2:-build/bin/ventari-cli}
cli=$(realpath "$cli")
work=$(mktemp -d /tmp/ventari-imports.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"

# The starting book: the fixture of a few jumps, compressed as a .vtz.
gzip -c "$(dirname "$0")/../tests/app/fixtures/statistics.vtl" >"$work/seed.vtz"

lost_total=0
run_variant() {
    local what=$1 setup=$2 user=$3 name=${4:-book.vtz}
    local dir="$work/$what"
    mkdir -p "$dir"
    local book="$dir/$name" lock="$dir/.$name.lock"
    cp "$work/seed.vtz" "$dir/initial.vtz"
    local added=0 refused=0 lost=0
    for ((round = 0; round < rounds; round++)); do
        rm -rf "$lock" 2>/dev/null
        cp "$dir/initial.vtz" "$book"
        eval "$setup"
        local a=$((90000 + 2 * round)) b=$((90001 + 2 * round))
        printf 'Number,Date,Place\r\n%d,2026-04-12,Eloy\r\n' "$a" >"$dir/a.csv"
        printf 'Number,Date,Place\r\n%d,2026-04-12,Eloy\r\n' "$b" >"$dir/b.csv"
        local runner=()
        if [ "$user" = nobody ]; then
            chown -R nobody:nogroup "$dir"
            [ -e "$lock" ] && chown root:root "$lock"
            runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        fi
        "${runner[@]}" "$cli" import "$book" "$dir/a.csv" >/dev/null 2>&1 &
        local pa=$!
        "${runner[@]}" "$cli" import "$book" "$dir/b.csv" >/dev/null 2>&1 &
        local pb=$!
        wait $pa
        local sa=$?
        wait $pb
        local sb=$?
        local listing
        listing=$("$cli" export "$book" --csv - 2>/dev/null | cut -d, -f1 || true)
        for pair in "$sa:$a" "$sb:$b"; do
            local status=${pair%%:*} number=${pair##*:}
            if [ "$status" = 0 ]; then
                added=$((added + 1))
                if ! grep -qx "\"\?$number\"\?" <<<"$listing"; then
                    lost=$((lost + 1))
                fi
            else
                refused=$((refused + 1))
            fi
        done
    done
    echo "$what: $rounds rounds, $added added, $refused refused, $lost lost"
    lost_total=$((lost_total + lost))
}

long=$(printf 'j%.0s' $(seq 1 250)).vtz

run_variant lock-works ':' root
run_variant dangling-link 'ln -s /nonexistent/lock "$lock"' root
run_variant folder 'mkdir "$lock"' root
run_variant pipe 'mkfifo "$lock"' root
if [ "$(id -u)" = 0 ]; then
    run_variant stale-lock-of-root 'printf "4711\nsomewhere\n1223456789\n" >"$lock"; chmod 644 "$lock"' nobody
fi
run_variant name-too-long ':' root "$long"
[ "$lost_total" = 0 ]
