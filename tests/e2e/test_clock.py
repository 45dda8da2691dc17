"""The clock through the real binary: docking into the taskbar clock, the captured backdrop,
the face with its first text, the single instance and the start-up failures."""

import shutil
import struct
import tempfile
import time
import unittest

import harness

FACE_ORIGIN = (6, 8)        # picScr inside the clock window, in pixels at 96 dpi
FACE_SIZE = (38, 17)        # the built-in face picture
FACE_BLUE = (13, 141, 234)  # its top rows


def record(name: str, size: int, colour: int, bold: bool, italic: bool) -> bytes:
    return (name.encode("cp1251").ljust(20, b" ")[:20]
            + struct.pack("<hiHH", size, colour, 0xFFFF if bold else 0, 0xFFFF if italic else 0))


def error_box(display):
    return harness.wait_for_window(display, timeout=15, name="Часы", visible_only=True)


class Docking(harness.DisplayTestCase):
    def test_docks_into_the_clock_over_its_own_pixels_and_prints_the_time_in_the_chosen_colour(self):
        taskbar = self.start_taskbar()
        clock = harness.geometry(self.display, taskbar.clock_id)
        before = harness.capture(self.display, clock)

        app = self.make_app_dir()
        app.write_skinfont(record("DejaVu Sans", 10, 0x0000FFFF, True, False))  # yellow, bold
        trayface = self.start_trayface(app)
        window = trayface.wait_for_window(class_name="trayface")

        # A child of the clock window at its top-left corner, 58 x 28 for a 60 x 30 clock.
        self.assertEqual(harness.parent(self.display, window), taskbar.clock_id)
        self.assertEqual(harness.geometry(self.display, window), harness.Rect(clock.x, clock.y, 58, 28))

        def face_has_text():
            shot = harness.capture(self.display, harness.Rect(clock.x + FACE_ORIGIN[0], clock.y + FACE_ORIGIN[1], *FACE_SIZE))
            return shot if shot.count((255, 255, 0), tolerance=60) >= 15 else None
        face = harness.wait_until(face_has_text, timeout=5, message="the face printed no yellow text")

        # The picture shows where the text does not reach: its bottom-right corner.
        self.assertTrue(harness.colours_close(face.pixel(FACE_SIZE[0] - 1, FACE_SIZE[1] - 1), FACE_BLUE, 40))
        # Around the face, the backdrop is what the clock showed before the face came.
        after = harness.capture(self.display, clock)
        for x, y in [(0, 0), (3, 5), (5, 27), (50, 2), (57, 27), (45, 26)]:
            self.assertEqual(after.pixel(x, y), before.pixel(x, y), f"backdrop at {x},{y}")
        self.assertEqual(after.pixel(1, 1), harness.CLOCK_BACKGROUND_COLOUR)
        harness.screenshot(self.display, app.path / "docked.png", clock)

    def test_a_second_start_exits_at_once_without_a_window_whatever_its_folder(self):
        self.start_taskbar()
        app = self.make_app_dir()
        other = self.make_app_dir()
        # Qt makes a runtime directory of its own in the temporary folder where there is none.
        temporary = tempfile.mkdtemp(prefix="trayface-tmp-")
        self.addCleanup(shutil.rmtree, temporary, True)
        # The runtime directory, or without one the user's cache, is where both copies meet.
        cases = (("the same folder", app, {}), ("another folder", other, {}),
                 ("another folder, no runtime directory", other, {"XDG_RUNTIME_DIR": "", "TMPDIR": temporary}))
        for where, second_app, first_env in cases:
            with self.subTest(where):
                first = self.start_trayface(app, env=first_env)
                first.wait_for_window(class_name="trayface")
                skin_before = app.read_skinfont(), second_app.read_skinfont()
                shared = dict(first_env, XDG_RUNTIME_DIR=first_env.get("XDG_RUNTIME_DIR", str(first.runtime_dir)),
                              XDG_CACHE_HOME=str(first.runtime_dir.parent / "cache"))
                second = harness.Trayface(self.display, second_app, env=shared)
                self.addCleanup(second.close)
                started = time.monotonic()
                second.start()
                self.assertEqual(second.wait(timeout=10), 0, second.stderr_text())
                self.assertLess(time.monotonic() - started, 5)
                self.assertEqual(harness.find_windows(self.display, pid=second.pid, visible_only=True), [])
                # Qt itself warns when there is no runtime directory; the program says nothing.
                self.assertNotIn("trayface:", second.stderr_text())
                self.assertTrue(first.running)
                self.assertEqual((app.read_skinfont(), second_app.read_skinfont()), skin_before)
                lock_folder = (first.runtime_dir if "XDG_RUNTIME_DIR" not in first_env
                               else first.runtime_dir.parent / "cache" / "trayface")
                self.assertEqual([path.name for path in lock_folder.iterdir() if path.name.startswith("trayface")],
                                 [f"trayface-:{self.display.number}"])
                first.close()

    def test_a_clock_on_another_display_is_not_in_the_way(self):
        self.start_taskbar()
        app = self.make_app_dir()
        first = self.start_trayface(app)
        first.wait_for_window(class_name="trayface")
        other_display = harness.VirtualDisplay().start()
        self.addCleanup(other_display.stop)
        taskbar = harness.StandinTaskbar(other_display).start()
        self.addCleanup(taskbar.close)
        second = harness.Trayface(other_display, app, env={"XDG_RUNTIME_DIR": str(first.runtime_dir)})
        self.addCleanup(second.close)
        second.start()
        window = second.wait_for_window(class_name="trayface")
        self.assertEqual(harness.parent(other_display, window), taskbar.clock_id)
        self.assertTrue(first.running)

    def test_without_a_taskbar_clock_the_window_stays_a_top_level_one_and_nothing_is_said(self):
        self.start_taskbar("--no-clock")
        app = self.make_app_dir()
        trayface = self.start_trayface(app)
        time.sleep(2)
        self.assertTrue(trayface.running, trayface.stderr_text())
        self.assertEqual(harness.find_windows(self.display, name="Часы", visible_only=True), [])
        windows = harness.find_windows(self.display, class_name="trayface")
        self.assertTrue(windows)
        for window in windows:
            self.assertEqual(harness.parent(self.display, window), harness.root_window(self.display))


class StartUpFailures(harness.DisplayTestCase):
    def assert_fails_with_box(self, app, number: str):
        trayface = self.start_trayface(app)
        box = error_box(self.display)
        harness.screenshot(self.display, app.path / "error.png")
        harness.wait_until(lambda: harness.focused_window(self.display) == box, timeout=5,
                           message="the error box has no keyboard focus")
        harness.key(self.display, "Return")
        self.assertEqual(trayface.wait(timeout=10), 1)
        self.assertIn(f"Ошибка {number}", trayface.stderr_text())
        self.assertEqual(harness.find_windows(self.display, class_name="trayface", visible_only=True), [])
        return trayface

    def test_a_missing_picture_shows_the_error_box_and_ends_the_program(self):
        self.start_taskbar()
        app = self.make_app_dir()
        app.remove("Data/Skinpic.pic")
        trayface = self.assert_fails_with_box(app, "53")
        self.assertIn("Skinpic.pic", trayface.stderr_text())

    def test_a_missing_data_folder_shows_the_error_box(self):
        self.start_taskbar()
        app = self.make_app_dir()
        app.remove("Data")
        self.assert_fails_with_box(app, "76")


if __name__ == "__main__":
    unittest.main()
