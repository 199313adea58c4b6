#!/usr/bin/env bash
# Fuzzes the picture loader for a set time from a fresh seed corpus, then says how fast it ran and how much
# of the code it reached. Stops with the fuzzer's status: anything but 0 is a finding, kept as a file
# beside the build. Needs DISPLAY (make fuzz runs it under Xvfb).
# Usage: run_fuzz.sh FUZZ-BUILD-DIR SECONDS
set -u
build=$(realpath "$1")
seconds=$2
here=$(dirname "$(realpath "$0")")
seeds="$build/fuzz-seeds"
corpus="$build/fuzz-corpus"
log="$build/fuzz.log"
rm -rf "$seeds"
/usr/bin/python3 "$here/make_seeds.py" "$seeds" || exit 1
mkdir -p "$corpus"

# Leaks inside the system's libraries are theirs to keep; the loader's own are findings.
export LSAN_OPTIONS="suppressions=$here/../../../sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Inputs up to 4 KB: the loader may allocate at most about 33,000 times a file's size, so no input may
# need more than 256 MB at once; more is a finding.
"$build/tests/platform/desktop/fuzz/png_loader_fuzz" -max_total_time="$seconds" -max_len=4096 -malloc_limit_mb=256 \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix="$build/fuzz-finding-" \
    "$corpus" "$seeds" >"$log" 2>&1
status=$?

echo "fuzzing the picture loader for $seconds s: status $status (the whole log: $log)"
grep -E '^#[0-9]+.*(pulse|DONE)' "$log" | tail -1
grep -E 'stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log"
echo "corpus: $(find "$corpus" -type f | wc -l) inputs in $corpus"
[[ $status -eq 0 ]] || tail -n 60 "$log"
exit "$status"
