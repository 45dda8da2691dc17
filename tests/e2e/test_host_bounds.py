"""Hosts that claim sizes no clock or icon has: a taskbar clock window of 20,000 x 20,000 is not
docked into, once said on standard error; a tray that sizes the icon 65,535 x 65,535 gets the
face at the size it asked for. Either way the process stays small and the face shows nowhere
it should not."""

from __future__ import annotations

import time
import unittest

import harness
import hostilehosts
from clockui import FACE_BLUE, below_the_time, face_picture

MAIN_TITLE = "Form1"
RESIDENT_LIMIT_KB = 100 * 1024


def resident_kb(pid: int) -> int:
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise harness.HarnessError("no VmRSS")


class HostBounds(harness.DisplayTestCase):
    def faces(self, trayface) -> list:
        return [window for window in harness.find_windows(self.display, pid=trayface.pid, visible_only=True)
                if harness.window_name(self.display, window) == MAIN_TITLE]

    def watch_memory(self, trayface, seconds: float) -> int:
        """The largest resident size over a few seconds, trayface alive throughout."""
        largest = 0
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.assertTrue(trayface.running, trayface.stderr_text())
            largest = max(largest, resident_kb(trayface.pid))
            time.sleep(0.2)
        return largest

    def test_a_clock_of_20000_pixels_square_is_refused_once(self):
        clock = hostilehosts.HugeClock(self.display, 20_000, 20_000)
        self.addCleanup(clock.close)
        trayface = self.start_trayface(self.make_app_dir())
        harness.wait_until(lambda: "not docking" in trayface.stderr_text(), 10, message=trayface.stderr_text())
        largest = self.watch_memory(trayface, 2.0)
        self.assertLess(largest, RESIDENT_LIMIT_KB, f"{largest} kB resident")
        self.assertEqual(self.faces(trayface), [], "a face shows")
        # The clock's windows appear again: searched again, refused again, said no more.
        clock.close()
        again = hostilehosts.HugeClock(self.display, 20_000, 20_000)
        self.addCleanup(again.close)
        time.sleep(1.0)
        self.assertEqual(trayface.stderr_text().count("not docking"), 1, trayface.stderr_text())
        self.assertIn("20000 x 20000", trayface.stderr_text())
        self.assertEqual(self.faces(trayface), [])
        print(f"\nresident at most {largest} kB beside a 20000 x 20000 clock", flush=True)

    def test_a_tray_that_sizes_the_icon_65535_square_gets_the_face_at_its_wanted_size(self):
        tray = hostilehosts.GreedyTray(self.display, (65_535, 65_535))
        self.addCleanup(tray.close)
        trayface = self.start_trayface(self.make_app_dir())
        face = harness.wait_until(lambda: (self.faces(trayface) or [None])[0], 10, message=trayface.stderr_text())
        largest = self.watch_memory(trayface, 3.0)
        self.assertLess(largest, RESIDENT_LIMIT_KB, f"{largest} kB resident")
        self.assertEqual(len(tray.icons), 1)
        # The face keeps the size it asked for, in the icon's corner, its picture where it goes.
        rect = harness.geometry(self.display, face)
        self.assertEqual((rect.width, rect.height), (58, 28))
        self.assertEqual(harness.parent(self.display, face), tray.icons[0])
        self.assertEqual(self.faces(trayface), [face])
        shot = harness.capture(self.display, rect)
        self.assertTrue(harness.colours_close(shot.pixel(*below_the_time(face_picture(58, 28))), FACE_BLUE, 60))
        print(f"\nresident at most {largest} kB in a 65535 x 65535 icon", flush=True)

        # The tray lays out anew and gives the icon 22 x 22: the face follows, filling it.
        tray.resize_icons((22, 22))
        harness.wait_until(lambda: (lambda r: (r.width, r.height) == (22, 22))(harness.geometry(self.display, face)),
                           5, message="the face kept its size in a smaller icon")
        shot = harness.wait_until(lambda: (lambda c: c if c.count(FACE_BLUE, 60) > 22 * 22 // 3 else None)(
            harness.capture_window(self.display, face)), 5, message="no picture over the smaller icon")
        self.assertEqual(shot.bounding_box(FACE_BLUE, 60), harness.Rect(0, 0, 22, 22), "the picture does not fill the icon")
        self.assertEqual(self.faces(trayface), [face])


if __name__ == "__main__":
    unittest.main()
