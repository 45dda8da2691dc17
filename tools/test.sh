#!/usr/bin/env bash
# Builds and runs every test through ctest: unit and widget tests (offscreen), end-to-end tests
# of the real binary (each on a virtual display of its own), the Windows stage under Wine and a
# short fuzzing run. Ends with "tests: N passed, N failed, N skipped", after the reason for
# each skipped one; the tests that ran say too which of their cases they skipped.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TRAYFACE_BUILD_DIR:-$repo/build}"
"$repo/tools/setup.sh" tests

# Locks and runtime files of the tests stay out of the user's own runtime directory.
export XDG_RUNTIME_DIR="$(mktemp -d)"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

ctest_log="$build/ctest-output.txt"
test_log="$build/Testing/Temporary/LastTest.log"
rm -f "$test_log"
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 600) 2>&1 | tee "$ctest_log" || true
# ctest keeps what passing tests print; the fault suite's figures are worth a line.
[[ -f "$build/fault-figures/summary.txt" ]] && cat "$build/fault-figures/summary.txt"

# ctest's own count holds the skipped tests among those it ran; they are told apart here.
mapfile -t skipped < <(sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$ctest_log")
if read -r total bad < <(sed -n 's/.* tests passed, \([0-9]*\) tests\? failed out of \([0-9]*\).*/\2 \1/p' \
        "$ctest_log" | tail -n 1); then
    failed=$bad
    passed=$((total - bad - ${#skipped[@]}))
else
    failed=1 # ctest itself did not finish
    passed=0
fi

# Why each skipped test did not run: the last line it printed (a stage names the tool it lacks).
for name in "${skipped[@]}"; do
    reason=$(awk -v name="$name" '
        $0 ~ /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); current = $0; next }
        current == name && /^<end of output>$/ { print last; exit }
        current == name && NF { last = $0 }' "$test_log" 2>/dev/null || true)
    echo "skipped $name: ${reason:-it said nothing}"
done
# The cases that tests which ran left out, with unittest's or GoogleTest's reason where given.
if [[ -f $test_log ]]; then
    cases=$(grep -E "\.\.\. skipped '|^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$" "$test_log" || true)
    if [[ -n $cases ]]; then
        echo "cases skipped inside tests that ran: $(wc -l <<<"$cases")"
        sed 's/^/  /' <<<"$cases"
    fi
fi
echo "tests: $passed passed, $failed failed, ${#skipped[@]} skipped"
((failed == 0))
