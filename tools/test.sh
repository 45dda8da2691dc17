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

status=0
(cd "$build" && ctest --output-on-failure -j "$(nproc)" --timeout 600) || status=1
# ctest keeps what passing tests print; the fault suite's figures are worth a line.
[[ -f "$build/fault-figures/summary.txt" ]] && cat "$build/fault-figures/summary.txt"
bash "$repo/tests/windows/run.sh" || status=1
bash "$repo/tests/fuzz/run.sh" || status=1
exit "$status"
