#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds (60 by
# default). Fails on any crash, leak, timeout or sanitizer report. Found inputs stay in
# build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
build="${TRELVANE_FUZZ_BUILD_DIR:-build-fuzz}"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRELVANE_FUZZ=ON -DTRELVANE_WERROR=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target fuzz_tips fuzz_regfile fuzz_regvalue
mkdir -p "$build/findings"
for target in tips regfile regvalue; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    echo "== fuzz_$target for ${seconds}s"
    log="$build/fuzz_$target.log"
    status=0
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/findings/$target-" \
        "$corpus" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    grep -E "^stat::(number_of_executed_units|peak_rss_mb)|ERROR|SUMMARY" "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -40 "$log"
        echo "fuzz_$target failed"
        exit 1
    fi
done
