"""A fixed time of day for the programs the end-to-end tests start, X11 and Wine alike.

TRAYFACE_TEST_TIME="HH:MM" makes every program the harnesses start see that time of day, by
way of the C library's standard TZ variable: a zone whose offset from UTC puts the local time
at HH:MM and two seconds as the program starts. Nothing in the program reads a test hook, and
the same binary the suite tests is the one shipped; under Wine the C runtime reads TZ in the
same POSIX form. The real clock runs on, so the time shown stays HH:MM for the first 58
seconds of the program's life (longer than any one check of a face). Without the variable
the programs see the machine's own time zone.
"""

from __future__ import annotations

import os
import re
import time
from typing import Optional

VARIABLE = "TRAYFACE_TEST_TIME"
_LEAD_SECONDS = 2  # past the fixed minute's start, so a start that takes a while still shows it


def fixed_clock() -> Optional[str]:
    """The fixed time of day asked for ("HH:MM"), or None for the real one."""
    value = os.environ.get(VARIABLE, "").strip()
    if not value:
        return None
    if not re.fullmatch(r"([01][0-9]|2[0-3]):[0-5][0-9]", value):
        raise ValueError(f"{VARIABLE} must be HH:MM, not {value!r}")
    return value


def time_zone_for(clock: str, now: Optional[float] = None) -> str:
    """A POSIX TZ value under which the local time is clock ("HH:MM") and two seconds at the
    moment now (the real time by default). The offset stays within twelve hours of UTC."""
    hours, minutes = (int(part) for part in clock.split(":"))
    now = time.time() if now is None else now
    ahead = (hours * 3600 + minutes * 60 + _LEAD_SECONDS - int(now) % 86400) % 86400
    if ahead > 43200:
        ahead -= 86400
    # POSIX counts the offset westwards: local time = UTC - offset.
    offset = -ahead
    sign = "-" if offset < 0 else "+"
    offset = abs(offset)
    return f"TFT{sign}{offset // 3600:02}:{offset // 60 % 60:02}:{offset % 60:02}"


def environment() -> dict:
    """What to add to a program's environment as it starts: TZ when a fixed time is asked for."""
    clock = fixed_clock()
    return {"TZ": time_zone_for(clock)} if clock else {}
