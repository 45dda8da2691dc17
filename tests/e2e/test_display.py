"""The display the clock needs: without one, or with one whose X server is gone, the clock says
so in one line on standard error and ends with status 1 before anything else happens; a display
that dies under a running clock ends it with status 1 too, never with an abort."""

import os
import signal
import types
import unittest

import harness

LINE_START = "trayface: cannot open the display"


def environment_without_display() -> dict:
    env = dict(os.environ)
    for variable in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM"):
        env.pop(variable, None)
    return env


def free_display_number() -> int:
    number = 65000
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return number


class NoDisplay(unittest.TestCase):
    def start(self, **env) -> harness.Trayface:
        app = harness.AppDir()
        self.addCleanup(app.cleanup)
        base = types.SimpleNamespace(env=environment_without_display())
        trayface = harness.Trayface(base, app, env=env)
        self.addCleanup(trayface.close)
        self.skin_before = app.read_skinfont()
        self.app = app
        return trayface.start()

    def expect_one_line_and_status_1(self, trayface: harness.Trayface, *parts: str) -> None:
        self.assertEqual(trayface.wait(timeout=20), 1, trayface.stderr_text())
        lines = trayface.stderr_text().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith(LINE_START), lines[0])
        for part in parts:
            self.assertIn(part, lines[0])
        self.assertEqual(self.app.read_skinfont(), self.skin_before)

    def test_without_a_display_it_says_so_in_one_line_and_ends_with_status_1(self):
        number = free_display_number()
        cases = (
            ("DISPLAY not set", {}, "DISPLAY is not set"),
            ("DISPLAY empty", {"DISPLAY": ""}, "DISPLAY is not set"),
            ("no server at the number", {"DISPLAY": f":{number}"}, f'":{number}"'),
            ("not a display name", {"DISPLAY": "no display here"}, '"no display here"'),
            ("Qt's X11 plugin asked for", {"DISPLAY": f":{number}", "QT_QPA_PLATFORM": "xcb"}, f'":{number}"'),
        )
        for what, env, part in cases:
            with self.subTest(what):
                self.expect_one_line_and_status_1(self.start(**env), part)

    def test_a_display_whose_server_was_killed_is_told_the_same_way(self):
        display = harness.VirtualDisplay().start()
        self.addCleanup(display.stop)
        display._process.kill()  # its socket stays behind, nothing answers on it
        display._process.wait()
        self.expect_one_line_and_status_1(self.start(DISPLAY=display.name), f'"{display.name}"')


class DisplayDiesLater(unittest.TestCase):
    def test_a_display_that_dies_under_the_running_clock_ends_it_with_status_1(self):
        app = harness.AppDir()
        self.addCleanup(app.cleanup)
        for how in (signal.SIGTERM, signal.SIGKILL):
            with self.subTest(signal=how.name):
                display = harness.VirtualDisplay().start()
                self.addCleanup(display.stop)
                taskbar = harness.StandinTaskbar(display).start()
                self.addCleanup(taskbar.close)
                trayface = harness.Trayface(display, app)
                self.addCleanup(trayface.close)
                trayface.start()
                trayface.wait_for_window(class_name="trayface")
                display._process.send_signal(how)
                self.assertEqual(trayface.wait(timeout=15), 1, trayface.stderr_text())
                self.assertNotIn("trayface: cannot open the display", trayface.stderr_text())


if __name__ == "__main__":
    unittest.main()
