#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time, starting from the
# committed seed corpus. Skips (exit 77, saying why) when clang or its libFuzzer runtime is missing.
#
#   TRAYFACE_FUZZ_SECONDS    seconds per target (default 5); run longer by hand
#   TRAYFACE_FUZZ_BUILD_DIR  build tree (default <repo>/build/fuzz); the grown corpus and any
#                            failing input are kept there
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source_dir=$repo/tests/fuzz
build_dir=${TRAYFACE_FUZZ_BUILD_DIR:-$repo/build/fuzz}
seconds=${TRAYFACE_FUZZ_SECONDS:-5}
targets=(fuzz_record fuzz_shorttime fuzz_pageshape)

# 77: skipped, as ctest is told (tests/CMakeLists.txt).
skip() {
    echo "fuzz stage skipped: $*"
    exit 77
}

[[ $seconds =~ ^[0-9]+$ ]] || { echo "TRAYFACE_FUZZ_SECONDS must be a whole number of seconds" >&2; exit 2; }
compiler=$(command -v clang++ || command -v clang++-14 || true)
[[ -n $compiler ]] || skip "clang++ not found (package clang)"
command -v cmake >/dev/null || skip "cmake not found (package cmake)"
command -v ninja >/dev/null || skip "ninja not found (package ninja-build)"

mkdir -p "$build_dir"
probe=$build_dir/probe
printf '%s\n' '#include <cstddef>' '#include <cstdint>' \
    'extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }' >"$probe.cpp"
"$compiler" -fsanitize=fuzzer,address,undefined "$probe.cpp" -o "$probe" 2>"$probe.log" \
    || skip "$compiler cannot link libFuzzer (package libclang-rt-14-dev): $(head -n 1 "$probe.log")"

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER="$compiler" \
    >"$build_dir/configure.log" 2>&1 || { cat "$build_dir/configure.log"; exit 1; }
cmake --build "$build_dir" >"$build_dir/build.log" 2>&1 || { cat "$build_dir/build.log"; exit 1; }

status=0
for target in "${targets[@]}"; do
    corpus=$build_dir/corpus/$target
    seeds=$source_dir/corpus/${target#fuzz_}
    artifacts=$build_dir/artifacts/$target
    mkdir -p "$corpus" "$artifacts"
    cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
    log=$build_dir/$target.log
    # libFuzzer stops itself after max_total_time; the outer timeout only catches a hang of
    # the whole run, which -timeout (per input) would otherwise report as a failure.
    if timeout $((seconds + 120)) "$build_dir/$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz $target: ${runs:-?} inputs in $seconds s, no failure"
    else
        status=1
        tail -n 40 "$log"
        echo "fuzz $target FAILED; the failing input is in $artifacts (full log: $log)"
    fi
done
exit "$status"
