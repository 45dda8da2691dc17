"""trayface.exe over a taskbar clock whose size flips between 60 x 30 and 65,535 x 65,535 pixels
all the time, as a hostile program's window of the clock's class could: whichever reading the
clock docks, refits or takes its backdrop by, it never sizes anything by the huge one."""

from __future__ import annotations

import sys
import time
import unittest

import wine_cases as base
from wine_desktop import Fixture

# Whether a start's search trusts the clock depends on the reading it meets: several starts.
STARTS = 4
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
        peaks = []
        for _ in range(STARTS):
            trayface = self.start_trayface()
            peak = 0
            end = time.monotonic() + WATCHED / STARTS
            while time.monotonic() < end and trayface.running:
                peak = max(peak, peak_resident_kb(trayface.process.pid))
                time.sleep(0.1)
            peaks.append(peak)
            self.assertTrue(trayface.running, trayface.output())
            trayface.stop()
        print(f"a flipping clock: peak resident memory of each start {[round(p / 1024) for p in peaks]} MB",
              file=sys.stderr)
        self.assertLess(max(peaks), PEAK_LIMIT_KB)


if __name__ == "__main__":
    unittest.main()
