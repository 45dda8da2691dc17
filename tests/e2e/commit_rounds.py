"""What round k of run r of the commit loop (tests/faults/commit_loop.cpp) writes: the same
arithmetic, so a file left after a kill can be traced to the round that wrote it."""

from __future__ import annotations

import re
from typing import Optional

from skin_files import Bmp, Record

_NAME = re.compile(r"^r(\d+) k(\d+) *$")


def round_record(run: int, round_: int) -> Record:
    name = f"r{run} k{round_}".ljust(20)
    return Record(name, 1 + round_ % 72, (round_ * 2654435761) & 0x00FFFFFF,
                  -1 if round_ & 1 else 0, -1 if round_ & 2 else 0)


def round_picture(run: int, round_: int) -> Bmp:
    return Bmp.uniform(38 + round_ % 7, 17 + round_ % 3, (round_ & 0xFF, (round_ >> 8) & 0xFF, run & 0xFF))


def record_round(record: Record) -> Optional[tuple]:
    """(run, round) of the round that wrote the record, or None when no round wrote it."""
    match = _NAME.match(record.name)
    if not match:
        return None
    run, round_ = int(match.group(1)), int(match.group(2))
    return (run, round_) if round_ >= 1 and round_record(run, round_) == record else None


def picture_round(picture: Bmp, run: int, candidates: range) -> Optional[int]:
    """The round of the run among the candidates whose picture this is, or None."""
    return next((round_ for round_ in candidates if round_picture(run, round_) == picture), None)
