#!/usr/bin/env bash
# Runs a test command five times while two busy loops keep both cores loaded; stops at the first failure.
# Usage: tools/stress-test.sh COMMAND...   (make stress-test passes the whole suite under Xvfb)
set -uo pipefail
[[ $# -gt 0 ]] || { echo "usage: $0 COMMAND..." >&2; exit 2; }

busy=()
trap 'kill "${busy[@]}" 2>/dev/null' EXIT
for _ in 1 2; do
    ( while :; do :; done ) &
    busy+=($!)
done

for run in 1 2 3 4 5; do
    start=$(date +%s)
    "$@"
    status=$?
    echo "stress run $run of 5: status $status after $(($(date +%s) - start)) s (load $(cut -d' ' -f1 /proc/loadavg))"
    [[ $status -eq 0 ]] || { echo "stress-test: run $run failed"; exit "$status"; }
done
echo "stress-test: five runs passed under load"
