"""The face on time, through the real binary: the tooltip over the never-active face window,
following the seconds while it is shown and closing when the pointer leaves; and the face's
text changing on the wall-clock minute, watched pixel by pixel against the real-time clock
(the one long test: it waits for the next minute, up to about a minute)."""

import os
import select
import subprocess
import time
import unittest
from pathlib import Path
from typing import Optional

import harness

FACE_ORIGIN = (6, 8)   # picScr inside the clock window, in pixels at 96 dpi
FACE_SIZE = (38, 17)
TOOLTIP_DELAY = 0.7    # Qt's wake-up delay for tooltips
MINUTE_LATENESS = 0.050


def probe_path() -> Path:
    return Path(os.environ.get("TRAYFACE_PROBE", harness.REPO_ROOT / "build" / "bench" / "trayface_bench_probe"))


class Probe:
    """bench/probe.cpp: samples a rectangle of the screen every millisecond and reports each
    change with its CLOCK_MONOTONIC time in nanoseconds."""

    def __init__(self, display: harness.VirtualDisplay):
        self.process = subprocess.Popen([str(probe_path()), str(display.width), str(display.height)],
                                        env=display.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self.buffer = b""
        if self.next(10) != ["ready"]:
            raise harness.HarnessError("the probe did not start")

    def send(self, command: str) -> None:
        self.process.stdin.write(command.encode() + b"\n")
        self.process.stdin.flush()

    def next(self, timeout: float) -> Optional[list]:
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            if select.select([self.process.stdout], [], [], remaining)[0]:
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    raise harness.HarnessError("the probe ended: " + self.process.stderr.read().decode())
                self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode().split()

    def close(self) -> None:
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        for pipe in (self.process.stdin, self.process.stdout, self.process.stderr):
            pipe.close()


class TimeTestCase(harness.DisplayTestCase):
    def start_docked(self):
        taskbar = self.start_taskbar()
        clock = harness.geometry(self.display, taskbar.clock_id)
        trayface = self.start_trayface(self.make_app_dir())
        trayface.wait_for_window(class_name="trayface")
        face = harness.Rect(clock.x + FACE_ORIGIN[0], clock.y + FACE_ORIGIN[1], *FACE_SIZE)
        return trayface, face

    def tooltips(self, trayface) -> list:
        """trayface's visible top-level windows: the face is the taskbar clock's child."""
        root = harness.root_window(self.display)
        return [window for window in harness.find_windows(self.display, pid=trayface.pid, visible_only=True)
                if harness.parent(self.display, window) == root]


class Tooltip(TimeTestCase):
    def test_the_tooltip_shows_over_the_face_follows_the_seconds_and_goes_when_the_pointer_leaves(self):
        trayface, face = self.start_docked()
        harness.mouse_move(self.display, 700, 500)
        self.assertEqual(self.tooltips(trayface), [])

        # Away from a minute's change, so that only the seconds change the text.
        while time.localtime().tm_sec >= 50:
            time.sleep(0.2)
        hovered = time.monotonic()
        harness.mouse_move(self.display, *face.centre)
        tip = harness.wait_until(lambda: (self.tooltips(trayface) or [None])[0], timeout=TOOLTIP_DELAY + 2.0,
                                 message="no tooltip came up over the face")
        self.assertLess(time.monotonic() - hovered, TOOLTIP_DELAY + 2.0)
        area = harness.geometry(self.display, tip)
        self.assertFalse(area.contains(*face.centre), "the tooltip covers the pointer")
        first = harness.capture(self.display, area)

        # The pointer stays: within a little over a second the text shows the next second.
        later = harness.wait_until(
            lambda: (lambda shot: shot if shot.difference(first) else None)(harness.capture(self.display, area)),
            timeout=2.5, message="the tooltip's text stayed the same for more than two seconds")
        self.assertIsNotNone(later.difference(first))
        self.assertEqual(self.tooltips(trayface), [tip])

        harness.mouse_move(self.display, 700, 500)
        harness.wait_until(lambda: not harness.is_viewable(self.display, tip) or not harness.window_exists(self.display, tip),
                           timeout=3, message="the tooltip stayed after the pointer left")
        self.assertEqual(self.tooltips(trayface), [])


@unittest.skipUnless(probe_path().is_file(), "the screen probe (bench/probe.cpp) is not built")
class Minute(TimeTestCase):
    def test_the_face_changes_within_50_ms_of_the_wall_clock_minute(self):
        trayface, face = self.start_docked()
        harness.mouse_move(self.display, 700, 500)
        probe = Probe(self.display)
        self.addCleanup(probe.close)
        if time.localtime().tm_sec >= 57:  # too near: take the one after
            time.sleep(4)
        probe.send(f"watch {face.x} {face.y} {face.width} {face.height}")
        watched = probe.next(5)
        self.assertEqual(watched[0], "frame")
        # The next minute of the real-time clock, on the probe's monotonic clock.
        offset = min((time.time_ns() - time.monotonic_ns() for _ in range(5)), key=abs)
        now = time.time_ns()
        boundary_real = (now // 60_000_000_000 + 1) * 60_000_000_000
        boundary = boundary_real - offset
        changes = []
        deadline = time.monotonic() + (boundary_real - now) / 1e9 + 2.0
        while time.monotonic() < deadline:
            words = probe.next(max(0.0, deadline - time.monotonic()))
            if words and words[0] == "frame":
                changes.append(int(words[1]))
        self.assertTrue(changes, "the face did not change at the minute")
        lateness = (changes[0] - boundary) / 1e9
        self.assertGreaterEqual(lateness, -0.005, "the face changed before the minute")
        self.assertLess(lateness, MINUTE_LATENESS, f"the face changed {lateness * 1000:.1f} ms after the minute")
        print(f"\nface changed {lateness * 1000:.1f} ms after the wall-clock minute", flush=True)
        self.assertTrue(trayface.running)


@unittest.skipUnless(probe_path().is_file(), "the screen probe (bench/probe.cpp) is not built")
class Seconds(TimeTestCase):
    """Where the locale's short time keeps its seconds (no second colon) the face follows them,
    each within 50 ms of the wall clock's second; elsewhere it stays still between minutes."""

    def watch_face(self, locale: str, seconds: float) -> tuple:
        taskbar = self.start_taskbar()
        clock = harness.geometry(self.display, taskbar.clock_id)
        trayface = self.start_trayface(self.make_app_dir(), env={"LC_ALL": locale, "LANG": locale})
        trayface.wait_for_window(class_name="trayface")
        face = harness.Rect(clock.x + FACE_ORIGIN[0], clock.y + FACE_ORIGIN[1], *FACE_SIZE)
        harness.mouse_move(self.display, 700, 500)
        time.sleep(0.5)  # the first paint
        while time.localtime().tm_sec >= 60 - seconds - 2:  # no minute's change inside the watch
            time.sleep(0.2)
        probe = Probe(self.display)
        self.addCleanup(probe.close)
        probe.send(f"watch {face.x} {face.y} {face.width} {face.height}")
        self.assertEqual(probe.next(5)[0], "frame")
        offset = min((time.time_ns() - time.monotonic_ns() for _ in range(5)), key=abs)
        changes = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            words = probe.next(max(0.0, deadline - time.monotonic()))
            if words and words[0] == "frame":
                changes.append(int(words[1]))
        self.assertTrue(trayface.running)
        probe.close()
        trayface.close()
        taskbar.close()
        return changes, offset

    def test_each_locale_shape(self):
        cases = [("ru_RU.UTF-8", False), ("en_US.UTF-8", False), ("fi_FI.UTF-8", True), ("ja_JP.UTF-8", True)]
        for locale, follows_seconds in cases:
            with self.subTest(locale=locale):
                changes, offset = self.watch_face(locale, 3.5)
                if not follows_seconds:
                    self.assertEqual(changes, [], "the face changed between two minutes")
                    continue
                # One change per wall-clock second, none between.
                lateness = [((t + offset) % 1_000_000_000) / 1e9 for t in changes]
                self.assertGreaterEqual(len(changes), 3, "the seconds stood still")
                self.assertLessEqual(len(changes), 4, "more than one change a second")
                for late in lateness:
                    self.assertLess(late, MINUTE_LATENESS, f"a change {late * 1000:.1f} ms after the second")
                print(f"\n{locale}: face changes {', '.join(f'{v * 1000:.1f}' for v in lateness)} ms after the second",
                      flush=True)


if __name__ == "__main__":
    unittest.main()
