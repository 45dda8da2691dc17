"""The clock at 150 % and 200 % (QT_SCALE_FACTOR) in a stand-in clock of the size the taskbar
gives it at that scale: the docked window inside the clock, its backdrop the clock's own
pixels one for one, the face picture, and the menu at the pointer in device pixels."""

import time
import unittest

import harness
from clockui import FACE_BLUE, MENU_LABELS, ClockTestCase, below_the_time, dominant, scaled
from harness import Rect

MENU_SIZE = (146, 177)     # at 96 dpi
GAP_TO_POINTER = 20        # at 96 dpi
WHITE = (255, 255, 255)


class ScaledClock:
    """The docking at a scale, for a subclass that sets scale, clock (the stand-in clock's
    size in device pixels) and docked (the window's size that the clock gives at that scale)."""

    scale: float
    clock: tuple
    docked: tuple

    def taskbar_args(self):
        width, height = self.clock
        return ("--height", str(height + 6), "--clock-width", str(width), "--clock-height", str(height))

    def prepare(self, app):
        # The clock as it is before trayface covers it.
        clock = harness.geometry(self.display, self.taskbar.clock_id)
        self.clock_before = harness.capture(self.display, clock)

    def test_the_window_lies_inside_the_clock_at_its_corner_over_the_clocks_own_pixels(self):
        clock = harness.geometry(self.display, self.taskbar.clock_id)
        self.assertEqual((clock.width, clock.height), self.clock)
        self.assertEqual(harness.parent(self.display, self.clock_window), self.taskbar.clock_id)
        window = harness.geometry(self.display, self.clock_window)
        self.assertEqual(window, Rect(clock.x, clock.y, *self.docked))
        self.assertLessEqual(window.right, clock.right)
        self.assertLessEqual(window.bottom, clock.bottom)

        after = harness.capture(self.display, clock)
        harness.screenshot(self.display, self.shot_path("docked"), clock)
        self.assertEqual(after.pixel(0, 0), harness.CLOCK_BACKGROUND_COLOUR)
        self.assertEqual(after.pixel(1, 1), harness.CLOCK_BACKGROUND_COLOUR)
        # Everywhere the face does not cover, the backdrop is the clock's background without its
        # digits: no pixel scaled, blurred or shifted, no second time beside the face's.
        face = Rect(self.face.x - clock.x - 1, self.face.y - clock.y - 1, self.face.width + 2, self.face.height + 2)
        around = [(x, y) for y in range(window.height) for x in range(window.width) if not face.contains(x, y)]
        digits = [(x, y) for x, y in around if self.clock_before.pixel(x, y) != harness.CLOCK_BACKGROUND_COLOUR]
        self.assertGreater(len(digits), 0, "the clock drew no digits beside the face")
        differing = [(x, y) for x, y in around if after.pixel(x, y) != harness.CLOCK_BACKGROUND_COLOUR]
        self.assertEqual(differing, [])

        # The face picture shows, scaled with the screen: its blue fills most of the face.
        shot = harness.capture(self.display, self.face)
        self.assertGreater(shot.count(FACE_BLUE, tolerance=40), self.face.width * self.face.height // 3)
        self.assertTrue(harness.colours_close(shot.pixel(*below_the_time(Rect(0, 0, self.face.width, self.face.height))),
                                              FACE_BLUE, 40))


class AtScale(ScaledClock):
    def test_the_menu_opens_above_the_pointer_and_its_strip_holds_one_device_pixel_right_of_it(self):
        x, y = self.face_point
        menu = self.open_menu()
        where = harness.geometry(self.display, menu)
        harness.screenshot(self.display, self.shot_path("menu"),
                           Rect(where.x, where.y, where.width, y + 10 - where.y))
        self.assertEqual((where.width, where.height), tuple(scaled(v, self.scale) for v in MENU_SIZE))
        # Its last column next to the pointer, its bottom edge 20 pixels of the scale above it
        # (within the one device pixel that a logical pixel of 1.5 rounds to).
        self.assertLessEqual(abs(where.right - x), 1, where)
        self.assertLessEqual(abs((y - where.bottom) - GAP_TO_POINTER * self.scale), 1, where)

        harness.mouse_move(self.display, where.right, y)  # one device pixel right of the menu
        time.sleep(0.35)
        self.assertTrue(harness.is_viewable(self.display, menu))
        harness.mouse_move(self.display, where.right + 1, y)
        self.wait_menu_gone(menu, timeout=0.5)
        self.assert_running()


class AtScaleAtTheTop(ScaledClock):
    def taskbar_args(self):
        return (*super().taskbar_args(), "--top")

    def test_the_menu_opens_below_the_pointer_and_all_five_labels_can_be_reached(self):
        x, y = self.face_point
        menu = self.open_menu()
        where = harness.geometry(self.display, menu)
        self.assertGreaterEqual(where.y, 0)
        self.assertLessEqual(abs((where.y - y) - GAP_TO_POINTER * self.scale), 1, where)
        self.assertLessEqual(abs(where.right - x), 1, where)
        time.sleep(0.35)
        self.assertTrue(harness.is_viewable(self.display, menu))
        for index in range(len(MENU_LABELS)):
            harness.mouse_move(self.display, *self.label_point(menu, index))
            time.sleep(0.2)
            shot = harness.capture(self.display, where)
            if index == 2:
                shot.save_png(self.shot_path("below"))
            self.assertNotEqual(dominant(shot, self.label(index)), WHITE, index)
            self.assertTrue(harness.is_viewable(self.display, menu), index)


class At150Percent(AtScale, ClockTestCase):
    scale = 1.5
    clock = (90, 45)
    docked = (87, 42)


class At200Percent(AtScale, ClockTestCase):
    scale = 2
    clock = (120, 60)
    docked = (116, 56)


class At150PercentAtTheTop(AtScaleAtTheTop, ClockTestCase):
    scale = 1.5
    clock = (90, 45)
    docked = (87, 42)


class At200PercentAtTheTop(AtScaleAtTheTop, ClockTestCase):
    scale = 2
    clock = (120, 60)
    docked = (116, 56)


if __name__ == "__main__":
    unittest.main()
