"""The harness itself: display isolation, the process wrappers, the input and pixel helpers."""

import calendar
import os
import subprocess
import tempfile
import textwrap
import time
import unittest
from pathlib import Path

import fixedtime
import harness
from harness import Rect


def make_fake_build(root: Path, script: str) -> Path:
    """A build folder with an executable shell script as "trayface" and Data/ and Help/."""
    binary = root / "bin" / "trayface"
    binary.parent.mkdir(parents=True)
    binary.write_text("#!/bin/sh\n" + textwrap.dedent(script))
    binary.chmod(0o755)
    (root / "bin" / "Data").mkdir()
    (root / "bin" / "Data" / "Skinfont.dat").write_bytes(b"\x01\x02\x03")
    (root / "bin" / "Help").mkdir()
    (root / "bin" / "Help" / "index.html").write_text("<p>help</p>")
    return binary


class PpmParsing(unittest.TestCase):
    CASES = [
        ("plain 8 bit", b"P6\n2 1\n255\n\x01\x02\x03\xfd\xfe\xff", (2, 1, b"\x01\x02\x03\xfd\xfe\xff")),
        ("comment in the header", b"P6 # made by import\n1 1 # size\n255\n\x10\x20\x30", (1, 1, b"\x10\x20\x30")),
        ("16 bit samples", b"P6\n1 1\n65535\n\xff\xff\x80\x00\x00\x00", (1, 1, b"\xff\x7f\x00")),
        ("small maxval", b"P6\n1 1\n15\n\x0f\x00\x05", (1, 1, b"\xff\x00\x55")),
    ]

    def test_headers_and_depths(self):
        for label, data, expected in self.CASES:
            with self.subTest(label):
                self.assertEqual(harness.parse_ppm(data), expected)

    def test_refuses_what_is_not_a_whole_p6_image(self):
        for data in (b"P3\n1 1\n255\n1 2 3", b"P6\n2 2\n255\n\x00\x00\x00"):
            with self.subTest(data=data):
                with self.assertRaises(harness.HarnessError):
                    harness.parse_ppm(data)


class BmpImages(unittest.TestCase):
    # 3x2 so that every row needs padding to four bytes: red green blue / white black grey.
    PIXELS = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128])

    def test_made_images_read_back_and_imagemagick_sees_the_same_pixels(self):
        data = harness.make_bmp(3, 2, self.PIXELS)
        self.assertEqual(harness.parse_bmp(data), (3, 2, 24, self.PIXELS))
        ppm = subprocess.run(["convert", "bmp:-", "-depth", "8", "ppm:-"], input=data, capture_output=True,
                             check=True).stdout
        self.assertEqual(harness.parse_ppm(ppm), (3, 2, self.PIXELS))

    def test_reads_what_imagemagick_writes(self):
        ppm = b"P6\n3 2\n255\n" + self.PIXELS
        for bits, output in ((24, ["bmp3:-"]), (32, ["-alpha", "on", "bmp:-"])):
            with self.subTest(bits=bits):
                bmp = subprocess.run(["convert", "ppm:-", *output], input=ppm, capture_output=True,
                                     check=True).stdout
                self.assertEqual(harness.parse_bmp(bmp), (3, 2, bits, self.PIXELS))

    def test_refuses_what_is_no_whole_bmp(self):
        data = harness.make_bmp(3, 2, self.PIXELS)
        for label, broken in (("not a bitmap", b"GIF89a" + data[6:]), ("cut short", data[:-4])):
            with self.subTest(label):
                with self.assertRaises(harness.HarnessError):
                    harness.parse_bmp(broken)


class CaptureQueries(unittest.TestCase):
    def setUp(self):
        red, blue = b"\xff\x00\x00", b"\x00\x00\xff"
        # A 4x3 blue field with red at (1, 0) and (2, 2), captured at root (100, 50).
        rows = [blue + red + blue + blue, blue * 4, blue + blue + red + blue]
        self.capture = harness.Capture(Rect(100, 50, 4, 3), b"".join(rows))

    def test_pixel_lookups(self):
        self.assertEqual(self.capture.pixel(1, 0), (255, 0, 0))
        self.assertEqual(self.capture.root_pixel(102, 52), (255, 0, 0))
        self.assertEqual(self.capture.pixel(3, 2), (0, 0, 255))
        with self.assertRaises(IndexError):
            self.capture.pixel(4, 0)

    def test_counting_and_bounds(self):
        self.assertEqual(self.capture.count((255, 0, 0)), 2)
        self.assertEqual(self.capture.count((250, 5, 0), tolerance=5), 2)
        self.assertEqual(self.capture.count((250, 5, 0), tolerance=4), 0)
        self.assertEqual(self.capture.bounding_box((255, 0, 0)), Rect(1, 0, 2, 3))
        self.assertIsNone(self.capture.bounding_box((0, 255, 0)))
        self.assertEqual(self.capture.colours(), {(255, 0, 0): 2, (0, 0, 255): 10})
        self.assertFalse(self.capture.is_uniform((0, 0, 255)))

    def test_iterating_gives_the_colours_row_by_row_and_equal_means_the_same_pixels(self):
        blue, red = (0, 0, 255), (255, 0, 0)
        self.assertEqual(list(self.capture), [blue, red, blue, blue, *[blue] * 4, blue, blue, red, blue])
        self.assertEqual(len(self.capture), 12)
        self.assertEqual(self.capture, harness.Capture(Rect(0, 0, 4, 3), self.capture.data))
        self.assertNotEqual(self.capture, harness.Capture(Rect(100, 50, 3, 4), self.capture.data))
        self.assertNotEqual(self.capture, harness.Capture(Rect(100, 50, 4, 3), bytes(12 * 3)))

    def test_difference_bounds_the_pixels_that_differ(self):
        self.assertIsNone(self.capture.difference(harness.Capture(Rect(0, 0, 4, 3), self.capture.data)))
        changed = bytearray(self.capture.data)
        changed[3 * 4:3 * 4 + 3] = b"\x00\xff\x00"  # (0, 1)
        changed[3 * 11 + 2] = 0  # (3, 2)
        self.assertEqual(self.capture.difference(harness.Capture(Rect(100, 50, 4, 3), bytes(changed))),
                         Rect(0, 1, 4, 2))
        with self.assertRaises(harness.HarnessError):
            self.capture.difference(harness.Capture(Rect(0, 0, 3, 4), self.capture.data))

    def test_png_round_trip_through_imagemagick(self):
        with tempfile.TemporaryDirectory() as folder:
            png = self.capture.save_png(Path(folder) / "capture.png")
            ppm = subprocess.run(["convert", str(png), "-depth", "8", "ppm:-"], capture_output=True,
                                 check=True).stdout
        self.assertEqual(harness.parse_ppm(ppm), (4, 3, self.capture.data))


class DisplaysAndInput(unittest.TestCase):
    def test_displays_are_isolated(self):
        with harness.VirtualDisplay() as first, harness.VirtualDisplay() as second:
            self.assertNotEqual(first.name, second.name)
            self.assertEqual(second.env["DISPLAY"], second.name)
            with harness.StandinTaskbar(first) as taskbar:
                self.assertEqual(harness.find_windows(first, class_name="Shell_TrayWnd"), [taskbar.taskbar_id])
                self.assertEqual(harness.find_windows(second, class_name="Shell_TrayWnd"), [])
        self.assertFalse(first.running)

    def test_names_and_properties_beyond_ascii(self):
        with harness.VirtualDisplay() as display, harness.StandinTaskbar(display) as taskbar:
            window = taskbar.taskbar_id
            title = 'Часы "трея" \\ 1'
            harness.run_tool(display, "xprop", "-id", str(window), "-f", "_NET_WM_NAME", "8u",
                             "-set", "_NET_WM_NAME", title)
            self.assertEqual(harness.window_name(display, window), title)
            self.assertEqual(harness.find_windows(display, name=title), [window])
            self.assertEqual(harness.find_windows(display, name="Часы"), [])
            self.assertEqual(harness.window_tree(display).children[-1].name, title)
            self.assertEqual(harness.get_property(display, window, "WM_HINTS"),
                             "Client accepts input or input focus: False")
            self.assertIsNone(harness.get_property(display, window, "WM_COMMAND"))

    def test_mouse_and_keys_reach_a_window(self):
        with harness.VirtualDisplay() as display:
            harness.mouse_move(display, 300, 200)
            self.assertEqual(harness.mouse_location(display), (300, 200))

            # xmessage exits with a button's value when it is clicked, or the default
            # button's on Return.
            for how in ("click", "key"):
                with self.subTest(how):
                    message = subprocess.Popen(
                        ["xmessage", "-buttons", "yes:7", "-default", "yes", "-geometry", "+100+100", "hello"],
                        env=display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    try:
                        window = harness.wait_for_window(display, class_name="Xmessage", visible_only=True)
                        form = harness.window_tree(display, window).children[0]
                        button = max(form.children, key=lambda node: node.rect.y)  # below the text
                        if how == "click":
                            harness.mouse_click(display, 1, *button.rect.centre)
                        else:
                            harness.mouse_move(display, *form.rect.centre)
                            harness.key(display, "Return")
                        self.assertEqual(message.wait(10), 7)
                    finally:
                        if message.poll() is None:
                            message.kill()
                            message.wait()

    def test_moving_the_pointer_where_it_already_is_or_off_the_screen_returns_at_once(self):
        with harness.VirtualDisplay() as display:
            right, bottom = display.width - 1, display.height - 1
            for target, expected in [((300, 200), (300, 200)), ((300, 200), (300, 200)),
                                     ((-40, display.height + 40), (0, bottom)), ((-1, bottom), (0, bottom)),
                                     ((display.width, 0), (right, 0))]:
                with self.subTest(target=target):
                    started = time.monotonic()
                    harness.mouse_move(display, *target)
                    self.assertLess(time.monotonic() - started, 2)
                    self.assertEqual(harness.mouse_location(display), expected)

    def test_children_are_listed_bottom_to_top(self):
        with harness.VirtualDisplay() as display:
            messages = []
            try:
                for name in ("first", "second"):
                    messages.append(subprocess.Popen(["xmessage", "-name", name, name], env=display.env,
                                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
                    harness.wait_for_window(display, instance=name, visible_only=True)
                first, second = (harness.find_windows(display, instance=name)[0] for name in ("first", "second"))
                root = harness.root_window(display)
                self.assertEqual(harness.children(display, root)[-2:], [first, second])
                harness.run_tool(display, "xdotool", "windowraise", str(first))
                harness.wait_until(lambda: harness.children(display, root)[-2:] == [second, first], 5,
                                   message="the raised window is not listed last")
            finally:
                for message in messages:
                    message.kill()
                    message.wait()

    def test_waiting_gives_the_value_or_times_out(self):
        values = iter([None, 0, "found"])
        self.assertEqual(harness.wait_until(lambda: next(values), timeout=5, interval=0.01), "found")
        with self.assertRaises(harness.HarnessTimeout):
            harness.wait_until(lambda: False, timeout=0.1, interval=0.01)


class FixedTimeOfDay(unittest.TestCase):
    def local_time(self, zone: str, at: float) -> time.struct_time:
        saved = os.environ.get("TZ")
        os.environ["TZ"] = zone
        time.tzset()
        try:
            return time.localtime(at)
        finally:
            if saved is None:
                del os.environ["TZ"]
            else:
                os.environ["TZ"] = saved
            time.tzset()

    def test_the_zone_puts_the_local_time_at_the_clock_whatever_the_real_hour(self):
        # Real times on either side of the clock, across midnight, and the clock itself.
        for clock, real in (("08:08", "2027-01-03 11:00:11"), ("21:47", "2027-01-03 11:00:11"),
                            ("08:08", "2027-01-03 23:59:59"), ("21:47", "2027-01-04 00:00:00"),
                            ("00:00", "2027-06-30 12:30:45"), ("21:47", "2027-01-03 21:47:00")):
            with self.subTest(clock=clock, real=real):
                at = float(calendar.timegm(time.strptime(real, "%Y-%m-%d %H:%M:%S")))
                zone = fixedtime.time_zone_for(clock, at)
                shown = self.local_time(zone, at)
                self.assertEqual((shown.tm_hour, shown.tm_min, shown.tm_sec), (*map(int, clock.split(":")), 2), zone)
                # The minute lasts long enough for a test of the face.
                later = self.local_time(zone, at + 57)
                self.assertEqual(f"{later.tm_hour:02}:{later.tm_min:02}", clock)

    def test_only_a_time_of_day_is_taken(self):
        for value, expected in (("", {}), ("21:47", "TZ"), ("24:00", ValueError), ("8:08", ValueError)):
            with self.subTest(value=value):
                saved = os.environ.get(fixedtime.VARIABLE)
                os.environ[fixedtime.VARIABLE] = value
                try:
                    if expected is ValueError:
                        self.assertRaises(ValueError, fixedtime.environment)
                    elif expected == "TZ":
                        self.assertEqual(list(fixedtime.environment()), ["TZ"])
                    else:
                        self.assertEqual(fixedtime.environment(), expected)
                finally:
                    if saved is None:
                        del os.environ[fixedtime.VARIABLE]
                    else:
                        os.environ[fixedtime.VARIABLE] = saved


class ApplicationFolders(unittest.TestCase):
    REPORTER = """\
        echo "runtime=$XDG_RUNTIME_DIR"
        echo "mode=$(stat -c %a "$XDG_RUNTIME_DIR")"
        echo "display=$DISPLAY"
        echo "cwd=$(pwd)"
        echo "args=$*"
        echo "complaint" >&2
        [ "$1" = sleep ] && exec sleep 60
        exit 3
        """

    def setUp(self):
        self.build = tempfile.TemporaryDirectory()
        self.addCleanup(self.build.cleanup)
        self.binary = make_fake_build(Path(self.build.name), self.REPORTER)

    def test_copies_the_binary_with_data_and_help(self):
        with harness.AppDir(self.binary) as app:
            self.assertNotEqual(app.path, self.binary.parent)
            self.assertEqual(app.executable.read_bytes(), self.binary.read_bytes())
            self.assertTrue(os.access(app.executable, os.X_OK))
            self.assertEqual(app.read_skinfont(), b"\x01\x02\x03")
            self.assertEqual((app.help_dir / "index.html").read_text(), "<p>help</p>")

            app.write_skinfont(b"new font")
            app.write_skinpic(b"new picture")
            self.assertEqual(app.read_skinfont(), b"new font")
            self.assertEqual(app.read_skinpic(), b"new picture")
            self.assertEqual((self.binary.parent / "Data" / "Skinfont.dat").read_bytes(), b"\x01\x02\x03")
            app.remove("Data")
            self.assertFalse(app.data_dir.exists())
            folder = app.path
        self.assertFalse(folder.exists())

    def test_trayface_runs_with_a_private_runtime_folder(self):
        with harness.VirtualDisplay() as display, harness.AppDir(self.binary) as app:
            first = harness.Trayface(display, app, "--flag", "value").start()
            second = harness.Trayface(display, app).start()
            self.assertEqual(first.wait(10), 3)
            self.assertEqual(second.wait(10), 3)
            lines = dict(line.split("=", 1) for line in first.stdout_text().splitlines())
            self.assertEqual(lines["mode"], "700")
            self.assertEqual(lines["runtime"], str(first.runtime_dir))
            self.assertNotEqual(first.runtime_dir, second.runtime_dir)
            self.assertEqual(lines["display"], display.name)
            self.assertEqual(lines["cwd"], str(app.path))
            self.assertEqual(lines["args"], "--flag value")
            self.assertEqual(first.stderr_text(), "complaint\n")
            first.close()
            second.close()
            self.assertFalse(first.runtime_dir.exists())

    def test_wait_times_out_and_kill_ends_it(self):
        with harness.VirtualDisplay() as display, harness.AppDir(self.binary) as app:
            trayface = harness.Trayface(display, app, "sleep").start()
            try:
                with self.assertRaises(harness.HarnessTimeout):
                    trayface.wait(0.3)
                self.assertTrue(trayface.running)
                self.assertEqual(trayface.kill(), -9)
                self.assertFalse(trayface.running)
            finally:
                trayface.close()

    def test_windows_are_found_by_the_process_id(self):
        # The stand-in taskbar sets _NET_WM_PID as Qt does, so it can play the program here.
        taskbar_binary = harness.standin_taskbar_path()
        with harness.VirtualDisplay() as display, harness.AppDir(taskbar_binary) as app:
            with harness.StandinTaskbar(display, "--top") as other:
                trayface = harness.Trayface(display, app).start()
                try:
                    window = trayface.wait_for_window()
                    self.assertNotEqual(window, other.taskbar_id)
                    self.assertEqual(harness.window_class(display, window), ("Shell_TrayWnd", "Shell_TrayWnd"))
                    self.assertEqual(trayface.windows(), [window])
                    self.assertEqual(trayface.wait_for_window(class_name="Shell_TrayWnd"), window)
                    self.assertEqual(trayface.terminate(), 0)
                finally:
                    trayface.close()

    def test_waiting_for_a_window_of_a_program_that_exits_fails_at_once(self):
        with harness.VirtualDisplay() as display, harness.AppDir(self.binary) as app:
            with harness.Trayface(display, app) as trayface:
                with self.assertRaises(harness.HarnessError):
                    trayface.wait_for_window(timeout=30)

    def test_missing_binary_is_reported(self):
        with self.assertRaises(harness.HarnessError):
            harness.AppDir(Path(self.build.name) / "nothing-here")


if __name__ == "__main__":
    unittest.main()
