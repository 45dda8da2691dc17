"""The fault suite's figures: each test module counts what it tried and what went wrong, and
writes its counts to a file of its own in TRAYFACE_FAULT_FIGURES (a folder), so modules that
ctest runs in parallel never write the same file. The last test of the suite adds them up:

    python3 fault_figures.py reset <folder>   # before the modules (ctest fixture set-up)
    python3 fault_figures.py total <folder>   # after them: prints the line (and writes it to
                                              # <folder>/summary.txt), fails on a fault

A module that started but wrote no counts (its Python process died) fails the total too.
"""

from __future__ import annotations

import json
import os
import shutil
import sys
from pathlib import Path
from typing import Optional

# In the order the line prints them. "kills" counts the kill -9 the suite sends on purpose;
# every other figure but "cases" counts a fault.
FIELDS = ("cases", "crashes", "hangs", "torn", "kills")
FAULT_FIELDS = ("crashes", "hangs", "torn")
MINIMUM_KILLS = 200
SUMMARY = "summary.txt"  # the line, for the test command to print after ctest


def _folder() -> Optional[Path]:
    value = os.environ.get("TRAYFACE_FAULT_FIGURES")
    return Path(value) if value else None


class Figures:
    """One module's counts. start() marks the module as running, save() writes the counts;
    without TRAYFACE_FAULT_FIGURES (a module run by hand) nothing is written."""

    def __init__(self, module: str):
        self.module = module
        self.counts = dict.fromkeys(FIELDS, 0)

    def add(self, field: str, amount: int = 1) -> None:
        self.counts[field] += amount

    def _path(self, suffix: str) -> Optional[Path]:
        folder = _folder()
        return folder / f"{self.module}.{suffix}" if folder else None

    def start(self) -> None:
        path = self._path("started")
        if path:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text("")

    def save(self) -> None:
        path = self._path("json")
        if path:
            path.parent.mkdir(parents=True, exist_ok=True)
            temporary = path.with_suffix(".tmp")
            temporary.write_text(json.dumps(self.counts))
            os.replace(temporary, path)
        print(f"{self.module}: " + ", ".join(f"{field} {self.counts[field]}" for field in FIELDS),
              file=sys.stderr)


def total(folder: Path) -> int:
    sums = dict.fromkeys(FIELDS, 0)
    missing = []
    for started in sorted(folder.glob("*.started")):
        counts_path = started.with_suffix(".json")
        if not counts_path.exists():
            missing.append(started.stem)
            continue
        for field, value in json.loads(counts_path.read_text()).items():
            sums[field] += value
    line = (f"fault suite: {sums['cases']} cases tried, {sums['crashes']} crashes, {sums['hangs']} hangs, "
            f"{sums['torn']} torn files, {sums['kills']} kills")
    print(line)
    (folder / SUMMARY).write_text(line + "\n")
    problems = [f"{sums[field]} {field}" for field in FAULT_FIELDS if sums[field]]
    if missing:
        problems.append("no figures from " + ", ".join(missing))
    if any(started.stem == "faults_kills" for started in folder.glob("*.started")) \
            and sums["kills"] < MINIMUM_KILLS:
        problems.append(f"only {sums['kills']} kills, fewer than {MINIMUM_KILLS}")
    if problems:
        print("fault suite FAILED: " + "; ".join(problems), file=sys.stderr)
        return 1
    return 0


def main(argv: list) -> int:
    if len(argv) != 3 or argv[1] not in ("reset", "total"):
        print(__doc__, file=sys.stderr)
        return 2
    folder = Path(argv[2])
    if argv[1] == "reset":
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        return 0
    if not folder.is_dir():
        print(f"no fault figures in {folder}", file=sys.stderr)
        return 1
    return total(folder)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
