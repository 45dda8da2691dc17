"""The clock at 150 % and 200 % (QT_SCALE_FACTOR) in a stand-in clock of the size the taskbar
gives it at that scale: the docked window inside the clock, its backdrop the clock's own
pixels one for one, the face picture, and the menu at the pointer in device pixels."""

import subprocess
import time
import unittest

import harness
from clockui import EDITOR, EDITOR_TITLE, FACE_BLUE, MENU_LABELS, ClockTestCase, below_the_time, dominant, scaled
from harness import Rect

IMAGES = harness.REPO_ROOT / "src"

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


def picture(path) -> tuple:
    """(width, height, RGBA bytes) of a PNG file, as ImageMagick decodes it."""
    size = subprocess.run(["identify", "-format", "%w %h", str(path)], check=True, capture_output=True,
                          text=True).stdout.split()
    rgba = subprocess.run(["convert", str(path), "-depth", "8", "rgba:-"], check=True, capture_output=True).stdout
    return int(size[0]), int(size[1]), rgba


def scaled_name(relative: str, scale: float) -> str:
    return relative.replace(".png", "@1.5x.png" if scale == 1.5 else "@2x.png")


class AtScale(ScaledClock):
    def assert_drawn_from(self, shot: harness.Capture, at: tuple, relative: str, margin: int = 0):
        """The screen shows the picture drawn for the scale pixel for pixel at `at` (its opaque
        pixels, `margin` in from its edges), not its 1x picture enlarged."""
        width, height, rgba = picture(IMAGES / scaled_name(relative, self.scale))
        def mismatches(width, height, rgba):
            bad = 0
            for y in range(margin, min(height, shot.height - at[1]) - margin):
                for x in range(margin, min(width, shot.width - at[0]) - margin):
                    offset = 4 * (y * width + x)
                    if rgba[offset + 3] == 255 and shot.pixel(at[0] + x, at[1] + y) != tuple(rgba[offset:offset + 3]):
                        bad += 1
            return bad
        self.assertEqual(mismatches(width, height, rgba), 0, relative)
        # The 1x picture enlarged to the same size differs: the check can tell the two apart.
        enlarged = subprocess.run(["convert", str(IMAGES / relative), "-filter", "Triangle", "-resize",
                                   f"{width}x{height}!", "-depth", "8", "rgba:-"], check=True,
                                  capture_output=True).stdout
        self.assertGreater(mismatches(width, height, enlarged), width * height // 20, relative)

    def test_the_editors_buttons_arrows_and_the_menus_side_picture_are_drawn_for_the_scale(self):
        menu = self.open_menu()
        where = harness.geometry(self.display, menu)
        # The menu's outline runs over the picture's edge.
        self.assert_drawn_from(harness.capture(self.display, where), (0, 0), "menu/images/side.png", margin=3)
        self.choose(menu, EDITOR)
        editor = harness.wait_for_window(self.display, timeout=10, name=EDITOR_TITLE, visible_only=True)
        origin = harness.geometry(self.display, editor)
        time.sleep(0.5)
        shot = harness.capture(self.display, origin)
        shot.save_png(self.shot_path("editor"))
        # Places in twips, 15 to a pixel at 96 dpi, rounded to whole pixels before the scale.
        place = lambda left, top: (scaled(int(left / 15 + 0.5), self.scale), scaled(int(top / 15 + 0.5), self.scale))
        for relative, left, top in (("editor/images/button_ok.png", 3960, 2880),
                                    ("editor/images/button_cancel.png", 1440, 2880),
                                    ("editor/images/up.png", 3325, 2400)):
            with self.subTest(relative):
                self.assert_drawn_from(shot, place(left, top), relative)
        self.assert_running()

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
