"""The face follows the taskbar: started before there is one, it docks as soon as one starts;
when the taskbar goes away and a new one starts, the same process docks into the new clock,
over the new clock's own pixels, in the style it had, again and again without growing."""

from __future__ import annotations

import os
import signal
import time
import unittest
from pathlib import Path

import harness
from clockui import FACE_ORIGIN, MENU_TITLE, face_picture, record_colour, skin_record

MAIN_TITLE = "Form1"
DOCK_DEADLINE = 1.0  # seconds from the taskbar's windows to the docked face
WAITING_LINE = "trayface: nothing to dock into (no taskbar clock window, no system tray); waiting for one to appear"
GREEN_BOLD = skin_record("DejaVu Sans", 10, 0x0000FF00, bold=True, italic=False)
# Taskbars the rounds go through: where the clock is, and how tall, changes each time.
TASKBARS = [(), ("--top",), ("--height", "40", "--clock-height", "36"), ("--clock-width", "70")]
ROUNDS = 50


def open_fds(pid: int) -> int:
    return len(os.listdir(f"/proc/{pid}/fd"))


def resident_kb(pid: int) -> int:
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    raise AssertionError("no VmRSS")


class FollowsTheTaskbar(harness.DisplayTestCase):
    def setUp(self):
        self.app = self.make_app_dir()
        self.app.write_skinfont(GREEN_BOLD)

    def faces(self, trayface: harness.Trayface) -> list:
        """Every window of the program titled as the clock window, mapped or not."""
        return [window for window in harness.find_windows(self.display, pid=trayface.pid)
                if harness.window_name(self.display, window) == MAIN_TITLE]

    def wait_docked(self, trayface: harness.Trayface, taskbar: harness.StandinTaskbar,
                    timeout: float = DOCK_DEADLINE) -> int:
        def docked():
            for window in harness.find_windows(self.display, pid=trayface.pid, visible_only=True):
                if harness.parent(self.display, window) == taskbar.clock_id:
                    return window
            return None
        return harness.wait_until(docked, timeout, interval=0.01,
                                  message=f"no face docked into the clock within {timeout} s\n"
                                          f"stderr:\n{trayface.stderr_text()}")

    def wait_for_text(self, window: int) -> None:
        """The face prints in the style's green."""
        clock = harness.geometry(self.display, window)
        picture = face_picture(clock.width, clock.height)
        face = harness.Rect(clock.x + picture.x, clock.y + picture.y, picture.width, picture.height)
        harness.wait_until(
            lambda: harness.capture(self.display, face).count(record_colour(GREEN_BOLD), tolerance=60) >= 10,
            5, message="the face shows no green text")

    def test_started_before_the_taskbar_it_docks_within_a_second_of_it(self):
        trayface = self.start_trayface(self.app)
        harness.wait_until(lambda: WAITING_LINE in trayface.stderr_text(), 10,
                           message=f"nothing said about waiting:\n{trayface.stderr_text()}")
        time.sleep(0.5)
        self.assertEqual(trayface.stderr_text().splitlines(), [WAITING_LINE])

        taskbar = self.start_taskbar()
        window = self.wait_docked(trayface, taskbar)
        clock = harness.geometry(self.display, taskbar.clock_id)
        self.assertEqual(harness.geometry(self.display, window), harness.Rect(clock.x, clock.y, 58, 28))
        self.wait_for_text(window)
        self.assertEqual(self.faces(trayface), [window])
        self.assertEqual(trayface.stderr_text().splitlines(), [WAITING_LINE], "said more than once")

    def test_the_same_process_docks_into_every_new_taskbar(self):
        taskbar = self.start_taskbar()
        trayface = self.start_trayface(self.app)
        window = self.wait_docked(trayface, taskbar, timeout=10)
        self.wait_for_text(window)
        baseline = None
        for round_number in range(ROUNDS):
            with self.subTest(round=round_number):
                killed = round_number % 2 == 1
                slow = round_number % 5 == 4
                # Every few rounds trayface is held still while the new taskbar starts, so the
                # clock's own drawing can be taken as the reference for the backdrop.
                reference_round = round_number % 7 == 0
                if killed:
                    taskbar.kill()
                else:
                    taskbar.stop()
                if slow:
                    time.sleep(1.0)
                if reference_round:
                    os.kill(trayface.pid, signal.SIGSTOP)
                try:
                    taskbar.restart(*TASKBARS[round_number % len(TASKBARS)])
                    clock = harness.geometry(self.display, taskbar.clock_id)
                    reference = harness.capture(self.display, clock) if reference_round else None
                finally:
                    if reference_round:
                        os.kill(trayface.pid, signal.SIGCONT)

                window = self.wait_docked(trayface, taskbar)
                rect = harness.geometry(self.display, window)
                self.assertEqual((rect.x, rect.y), (clock.x, clock.y), "not at the clock's top-left corner")
                self.assertEqual((rect.width, rect.height),
                                 ((clock.width * 14 + 30) // 15, clock.height * 14 // 15))
                if reference is not None:
                    self.wait_for_text(window)
                    shot = harness.capture(self.display, clock)
                    # Around the face, the backdrop is the new clock's background, its digits gone.
                    picture = face_picture(rect.width, rect.height)
                    around = [(x, y) for y in range(rect.height) for x in range(rect.width)
                              if not picture.contains(x, y)]
                    self.assertTrue(any(reference.pixel(x, y) != harness.CLOCK_BACKGROUND_COLOUR for x, y in around),
                                    "the clock drew no digits beside the face")
                    differing = [(x, y) for x, y in around if shot.pixel(x, y) != harness.CLOCK_BACKGROUND_COLOUR]
                    self.assertEqual(differing[:5], [], f"{len(differing)} pixels around the face")
                    self.assertEqual(self.faces(trayface), [window], "a second window")
                if round_number == 4:
                    baseline = (resident_kb(trayface.pid), open_fds(trayface.pid))

        self.assertEqual(self.faces(trayface), [window], "a second window")
        self.assertTrue(trayface.running)
        resident, fds = resident_kb(trayface.pid), open_fds(trayface.pid)
        print(f"after {ROUNDS} rounds: resident {baseline[0]} -> {resident} kB, open fds {baseline[1]} -> {fds}")
        self.assertEqual(fds, baseline[1], "open descriptors grew")
        self.assertLess(resident - baseline[0], 1024, "resident memory grew by a megabyte or more")
        self.assertEqual(trayface.stderr_text(), "", "trayface said something while docking again")

    def test_open_windows_stay_while_the_taskbar_restarts(self):
        taskbar = self.start_taskbar()
        trayface = self.start_trayface(self.app)
        window = self.wait_docked(trayface, taskbar, timeout=10)
        clock = harness.geometry(self.display, window)
        point = (clock.x + FACE_ORIGIN[0] + 10, clock.y + FACE_ORIGIN[1] + 8)
        harness.mouse_click(self.display, 1, *point)
        menu = harness.wait_for_window(self.display, timeout=5, name=MENU_TITLE, visible_only=True)
        menu_rect = harness.geometry(self.display, menu)

        taskbar.kill()
        taskbar.restart()
        self.wait_docked(trayface, taskbar)
        # The pointer has not moved: the menu keeps to its own rules and stays where it was.
        self.assertTrue(harness.is_viewable(self.display, menu))
        self.assertEqual(harness.geometry(self.display, menu), menu_rect)

    def test_a_second_start_while_waiting_ends_quietly(self):
        trayface = self.start_trayface(self.app)
        harness.wait_until(lambda: WAITING_LINE in trayface.stderr_text(), 10, message="nothing said")
        second = self.start_trayface(self.app, env={"XDG_RUNTIME_DIR": str(trayface.runtime_dir)})
        self.assertEqual(second.wait(10), 0, second.stderr_text())
        self.assertEqual(second.stderr_text(), "")
        self.assertTrue(trayface.running)


if __name__ == "__main__":
    unittest.main()
