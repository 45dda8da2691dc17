"""The stand-in taskbar shows the window classes, places and colours the other e2e tests rely on."""

import subprocess
import unittest

import harness
from harness import Rect

W, H = harness.SCREEN_WIDTH, harness.SCREEN_HEIGHT


class DefaultTaskbar(harness.DisplayTestCase):
    def setUp(self):
        self.taskbar = self.start_taskbar()

    def test_windows_carry_the_taskbar_classes_nested_in_order(self):
        taskbar = self.taskbar
        for window, class_name in ((taskbar.taskbar_id, "Shell_TrayWnd"),
                                   (taskbar.notify_id, "TrayNotifyWnd"),
                                   (taskbar.clock_id, "TrayClockWClass")):
            with self.subTest(class_name=class_name):
                self.assertEqual(harness.window_class(self.display, window), (class_name, class_name))
                self.assertEqual(harness.find_windows(self.display, class_name=class_name), [window])
        self.assertEqual(harness.parent(self.display, taskbar.taskbar_id), harness.root_window(self.display))
        self.assertEqual(harness.parent(self.display, taskbar.notify_id), taskbar.taskbar_id)
        self.assertEqual(harness.parent(self.display, taskbar.clock_id), taskbar.notify_id)
        self.assertEqual(harness.get_property(self.display, taskbar.taskbar_id, "_NET_WM_WINDOW_TYPE"),
                         "_NET_WM_WINDOW_TYPE_DOCK")
        self.assertEqual(harness.get_property(self.display, taskbar.taskbar_id, "_NET_WM_PID"),
                         str(taskbar.pid))

    def test_window_tree_lists_the_nesting_with_root_rectangles(self):
        tree = harness.window_tree(self.display, self.taskbar.taskbar_id)
        self.assertEqual(tree.class_name, "Shell_TrayWnd")
        self.assertEqual([node.class_name for node in tree.walk()],
                         ["Shell_TrayWnd", "TrayNotifyWnd", "TrayClockWClass"])
        clock = tree.find("TrayClockWClass")
        self.assertEqual(clock.id, self.taskbar.clock_id)
        self.assertEqual(clock.rect, Rect(W - 60, H - 30, 60, 30))
        self.assertEqual((clock.x, clock.y), (harness.TRAY_ICONS_WIDTH, 0))

    def test_clock_fills_the_right_end_of_the_bottom_edge(self):
        taskbar = self.taskbar
        self.assertEqual(harness.geometry(self.display, taskbar.taskbar_id), Rect(0, H - 30, W, 30))
        notify_width = harness.CLOCK_DEFAULT_WIDTH + harness.TRAY_ICONS_WIDTH
        self.assertEqual(harness.geometry(self.display, taskbar.notify_id), Rect(W - notify_width, H - 30, notify_width, 30))
        self.assertEqual(harness.geometry(self.display, taskbar.clock_id),
                         Rect(W - harness.CLOCK_DEFAULT_WIDTH, H - harness.CLOCK_DEFAULT_HEIGHT,
                              harness.CLOCK_DEFAULT_WIDTH, harness.CLOCK_DEFAULT_HEIGHT))
        for window in (taskbar.taskbar_id, taskbar.notify_id, taskbar.clock_id):
            self.assertTrue(harness.is_viewable(self.display, window))

    def test_screenshot_shows_the_documented_colours(self):
        clock_rect = harness.geometry(self.display, self.taskbar.clock_id)
        clock = harness.capture(self.display, clock_rect)
        margin = harness.CLOCK_FACE_MARGIN
        frame = [(x, y) for x, y, _ in clock.pixels()
                 if x < margin or y < margin or x >= clock.width - margin or y >= clock.height - margin]
        self.assertTrue(frame)
        for x, y in frame:
            self.assertEqual(clock.pixel(x, y), harness.CLOCK_BACKGROUND_COLOUR, f"clock pixel ({x}, {y})")
        self.assertEqual(set(clock.colours()), {harness.CLOCK_BACKGROUND_COLOUR, harness.CLOCK_DIGIT_COLOUR})
        digits = clock.bounding_box(harness.CLOCK_DIGIT_COLOUR)
        self.assertIsNotNone(digits)
        self.assertGreater(digits.width, clock.width // 2, "the digits span most of the face")

        bar = harness.capture(self.display, (0, H - 30, W - clock_rect.width - harness.TRAY_ICONS_WIDTH, 30))
        self.assertTrue(bar.is_uniform(harness.TASKBAR_COLOUR))
        notify = harness.capture(self.display, (W - clock_rect.width - harness.TRAY_ICONS_WIDTH, H - 30,
                                                harness.TRAY_ICONS_WIDTH, 30))
        self.assertEqual(set(notify.colours()), {harness.NOTIFY_AREA_COLOUR, harness.TRAY_ICON_COLOUR})

    def test_clock_face_is_whole_again_after_being_covered(self):
        clock_rect = harness.geometry(self.display, self.taskbar.clock_id)
        cover_rect = Rect(clock_rect.x - 20, clock_rect.y - 40, clock_rect.width + 20, clock_rect.height + 40)
        cover = subprocess.Popen(
            ["xmessage", "-geometry", f"{cover_rect.width}x{cover_rect.height}+{cover_rect.x}+{cover_rect.y}",
             "cover"], env=self.display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            harness.wait_until(lambda: harness.find_windows(self.display, class_name="Xmessage", visible_only=True))
            self.assertEqual(harness.capture(self.display, clock_rect).count(harness.CLOCK_BACKGROUND_COLOUR), 0)
        finally:
            cover.terminate()
            cover.wait(5)

        def whole_face():
            colours = harness.capture(self.display, clock_rect).colours()
            return set(colours) == {harness.CLOCK_BACKGROUND_COLOUR, harness.CLOCK_DIGIT_COLOUR}
        harness.wait_until(whole_face, timeout=3, message="the clock did not repaint after being uncovered")

    def test_stop_exits_zero_and_takes_the_windows_away(self):
        taskbar_id = self.taskbar.taskbar_id
        self.assertEqual(self.taskbar.stop(), 0)
        self.assertFalse(harness.window_exists(self.display, taskbar_id))
        self.assertEqual(harness.find_windows(self.display, class_name="Shell_TrayWnd"), [])

    def test_restart_runs_a_new_process_with_the_new_arguments(self):
        old_pid = self.taskbar.pid
        self.taskbar.restart("--top")
        self.assertNotEqual(self.taskbar.pid, old_pid)
        self.assertEqual(harness.find_windows(self.display, class_name="Shell_TrayWnd"), [self.taskbar.taskbar_id])
        self.assertEqual(harness.geometry(self.display, self.taskbar.taskbar_id), Rect(0, 0, W, 30))


class TaskbarOptions(harness.DisplayTestCase):
    CASES = [
        # arguments, taskbar rectangle, clock rectangle
        ((), Rect(0, H - 30, W, 30), Rect(W - 60, H - 30, 60, 30)),
        (("--top",), Rect(0, 0, W, 30), Rect(W - 60, 0, 60, 30)),
        (("--height", "40", "--clock-width", "80", "--clock-height", "24"),
         Rect(0, H - 40, W, 40), Rect(W - 80, H - 40 + 8, 80, 24)),
        (("--top", "--height", "48", "--clock-height", "48"), Rect(0, 0, W, 48), Rect(W - 60, 0, 60, 48)),
    ]

    def test_size_and_edge_options(self):
        for args, taskbar_rect, clock_rect in self.CASES:
            with self.subTest(args=args):
                taskbar = self.start_taskbar(*args)
                self.assertEqual(harness.geometry(self.display, taskbar.taskbar_id), taskbar_rect)
                self.assertEqual(harness.geometry(self.display, taskbar.clock_id), clock_rect)
                self.assertEqual(harness.capture(self.display, clock_rect).pixel(0, 0),
                                 harness.CLOCK_BACKGROUND_COLOUR)
                taskbar.close()

    def test_no_clock_leaves_the_notification_area_empty(self):
        taskbar = self.start_taskbar("--no-clock")
        self.assertIsNone(taskbar.clock_id)
        self.assertEqual(harness.find_windows(self.display, class_name="TrayClockWClass"), [])
        self.assertEqual(harness.find_windows(self.display, class_name="TrayNotifyWnd"), [taskbar.notify_id])
        self.assertEqual(harness.children(self.display, taskbar.notify_id), [])
        self.assertEqual(harness.geometry(self.display, taskbar.notify_id),
                         Rect(W - harness.TRAY_ICONS_WIDTH, H - 30, harness.TRAY_ICONS_WIDTH, 30))
        strip = harness.capture(self.display, (0, H - 30, W, 30))
        self.assertEqual(strip.count(harness.CLOCK_BACKGROUND_COLOUR), 0)

    def test_wrong_arguments_are_refused(self):
        for args in (("--height",), ("--height", "0"), ("--clock-width", "x"), ("--clock-height", "31"),
                     ("--sideways",)):
            with self.subTest(args=args):
                result = subprocess.run([str(harness.standin_taskbar_path()), *args],
                                        env=self.display.env, capture_output=True, text=True, timeout=10)
                self.assertEqual(result.returncode, 2)
                self.assertIn("usage:", result.stderr)
                self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    unittest.main()
