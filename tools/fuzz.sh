#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Trelvane developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The libFuzzer targets, built with clang, each with its seeds (fuzz/corpus/TARGET) and its
# dictionary (fuzz/dictionaries):
#   tools/fuzz.sh [SECONDS]   runs each target for that many seconds (60 by default); fails on any
#                             crash, leak, timeout or sanitizer report. Found inputs stay in
#                             build-fuzz/findings/, the grown corpora in build-fuzz/corpus/.
#   tools/fuzz.sh --coverage  runs the seeds and the grown corpora once through a build made for
#                             coverage and prints, with llvm-cov, the line coverage of the three
#                             parsers: the tips reader, the registry file and the value conversion.
# TRELVANE_FUZZ_JOBS targets run at once (1 by default). Each input of the tips targets goes
# through every scan that the processor has, the scalar one included; where it has AVX-512, the
# whole-file target's fastest scan is AVX2, so that the choice made on a processor without it is
# fuzzed too.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${TRELVANE_FUZZ_BUILD_DIR:-build-fuzz}"
targets=(tips tipsfile regfile regvalue)

seeds() {
    case "$1" in
    tipsfile) echo fuzz/corpus/tipsfile ;;
    *) echo "fuzz/corpus/$1" ;;
    esac
}

dictionary() {
    case "$1" in
    tips | tipsfile) echo -dict=fuzz/dictionaries/tips.dict ;;
    regfile) echo -dict=fuzz/dictionaries/regfile.dict ;;
    esac
}

# The whole-file target chooses as on a processor without AVX-512; the other as this one does.
scan_environment() {
    if [ "$1" = tipsfile ] && grep -qw avx512bw /proc/cpuinfo 2>/dev/null; then
        echo TRELVANE_TIPS_SCAN=avx2
    fi
}

configure() {
    cmake -S . -B "$1" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTRELVANE_FUZZ=ON -DTRELVANE_WERROR=ON "${@:2}" >/dev/null
    cmake --build "$1" --target "${targets[@]/#/fuzz_}"
}

if [ "${1:-}" = "--coverage" ]; then
    coverage="$build-coverage"
    configure "$coverage" -DCMAKE_CXX_FLAGS="-fprofile-instr-generate -fcoverage-mapping" \
        -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate"
    rm -rf "$coverage/profiles"
    mkdir -p "$coverage/profiles"
    objects=()
    for target in "${targets[@]}"; do
        mkdir -p "$build/corpus/$target"
        env $(scan_environment "$target") LLVM_PROFILE_FILE="$coverage/profiles/$target.profraw" \
            "$coverage/fuzz/fuzz_$target" -runs=0 "$build/corpus/$target" "$(seeds "$target")" \
            >"$coverage/profiles/$target.log" 2>&1
        if [ "${#objects[@]}" -eq 0 ]; then
            objects+=("$coverage/fuzz/fuzz_$target")
        else
            objects+=(-object "$coverage/fuzz/fuzz_$target")
        fi
    done
    llvm-profdata-14 merge -sparse "$coverage"/profiles/*.profraw -o "$coverage/fuzz.profdata"
    parsers=(src/tips/TipsFileReader.cpp src/tips/TipList.cpp src/system/RegFileParser.cpp
        src/about/RegistryValueText.cpp)
    llvm-cov-14 report -instr-profile "$coverage/fuzz.profdata" "${objects[@]}" "${parsers[@]}"
    # The lines that no input reached, to be named.
    llvm-cov-14 show -instr-profile "$coverage/fuzz.profdata" "${objects[@]}" "${parsers[@]}" |
        awk -F'|' '/^\/.*:$/ { file = $0 } $2 ~ /^ *0$/ { print file " " $1 ":" $3 }' \
            >"$coverage/uncovered.txt"
    echo "Lines no input reached: $coverage/uncovered.txt"
    exit 0
fi

seconds="${1:-60}"
configure "$build" -DBUILD_TESTING=OFF
mkdir -p "$build/findings"
run() {
    local target=$1 corpus="$build/corpus/$1" log="$build/fuzz_$1.log" status=0
    mkdir -p "$corpus"
    env $(scan_environment "$target") "$build/fuzz/fuzz_$target" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target-" $(dictionary "$target") \
        "$corpus" "$(seeds "$target")" >"$log" 2>&1 || status=$?
    {
        echo "== fuzz_$target for ${seconds}s"
        grep -E "^stat::(number_of_executed_units|peak_rss_mb)|ERROR|SUMMARY" "$log" || true
        if [ "$status" -ne 0 ]; then
            tail -40 "$log"
            echo "fuzz_$target failed"
        fi
    } >"$log.summary"
    return "$status"
}
jobs="${TRELVANE_FUZZ_JOBS:-1}"
failed=0
pids=()
for target in "${targets[@]}"; do
    run "$target" &
    pids+=($!)
    if [ "${#pids[@]}" -ge "$jobs" ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
for target in "${targets[@]}"; do cat "$build/fuzz_$target.log.summary"; done
exit "$failed"
