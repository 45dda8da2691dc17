"""trayface.exe over a taskbar clock whose size flips between 60 x 30 and 65,535 x 65,535 pixels
all the time, as a hostile program's window of the clock's class could: whichever reading the
clock docks, refits or takes its backdrop by, it never sizes anything by the huge one."""

from __future__ import annotations

import sys
import time
import unittest

import test_trayface_wine as base
from wine_desktop import Fixture

WATCHED = 20.0
PEAK_LIMIT_KB = 150 * 1024


def peak_resident_kb(pid: int) -> int:
    """The most memory the process has held resident so far."""
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


class AFlippingClock(base.WineTestCase):
    def test_the_clock_stays_small_in_memory_while_the_clock_window_flips(self):
        self.start(Fixture(self.app.root, flipping=True))
        trayface = self.start_trayface()
        peak = 0
        end = time.monotonic() + WATCHED
        while time.monotonic() < end and trayface.running:
            peak = max(peak, peak_resident_kb(trayface.process.pid))
            time.sleep(0.25)
        print(f"a flipping clock: peak resident memory {peak / 1024:.0f} MB over {WATCHED:.0f} s", file=sys.stderr)
        self.assertTrue(trayface.running, trayface.output())
        self.assertLess(peak, PEAK_LIMIT_KB)


if __name__ == "__main__":
    unittest.main()
