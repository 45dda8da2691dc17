#!/usr/bin/env bash
# Builds and runs every test: unit and widget tests (offscreen), end-to-end tests of the real
# binary (each on a virtual display of its own), the Windows stage under Wine when its
# toolchain is there, and a short fuzzing run.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TRAYFACE_BUILD_DIR:-$repo/build}"
"$repo/tools/setup.sh" tests

# Locks and runtime files of the tests stay out of the user's own runtime directory.
export XDG_RUNTIME_DIR="$(mktemp -d)"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

passed=0
failed=0
ctest_log="$build/ctest-output.txt"
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 600) 2>&1 | tee "$ctest_log" || true
if read -r total bad < <(sed -n 's/.* tests passed, \([0-9]*\) tests\? failed out of \([0-9]*\).*/\2 \1/p' "$ctest_log" | tail -n 1); then
    passed=$((total - bad))
    failed=$bad
else
    failed=$((failed + 1)) # ctest itself did not finish
fi
# ctest keeps what passing tests print; the fault suite's figures are worth a line.
[[ -f "$build/fault-figures/summary.txt" ]] && cat "$build/fault-figures/summary.txt"
for stage in "$repo/tests/windows/run.sh" "$repo/tests/fuzz/run.sh"; do
    if bash "$stage"; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "tests: $passed passed, $failed failed"
((failed == 0))
