"""The face's layout under Wine over taskbar_fixture.exe's bar of Windows 11's shape, whose face
is a top-level window of trayface's and so shows its pixels: the clock window's design scaled to
fill the clock's place at 100 % and 150 %, the picture scaled with it, and the time at the
style's size times the factor, never cut by the picture's edge. run.sh starts the display and
the Wine prefix."""

from __future__ import annotations

import math
import struct
import unittest
from pathlib import Path

import wine_desktop as wd
from wine_desktop import AppDir, Fixture, Program, wait_until

FACE_BLUE = (13, 141, 234)  # the built-in face picture's commonest colour
DESIGN_WINDOW = (58, 28)  # the clock window over a 60 x 30 clock
FACE_ORIGIN = (6, 8)
FACE_SIZE = (38, 17)
BAR_CLOCK_COLOUR = (220, 180, 60)  # the fixture's drawing of its clock
SCREENSHOTS = Path(__file__).resolve().parents[2] / "build" / "windows" / "screenshots"


def face_picture(width: int, height: int) -> tuple:
    """Where the picture lies in a face of width x height logical pixels: the design scaled by
    the largest factor that fits and centred (the rule of src/clock/facelayout.cpp)."""
    factor = min(width / DESIGN_WINDOW[0], height / DESIGN_WINDOW[1])
    left = (width - DESIGN_WINDOW[0] * factor) / 2 + FACE_ORIGIN[0] * factor
    top = (height - DESIGN_WINDOW[1] * factor) / 2 + FACE_ORIGIN[1] * factor
    return (math.floor(left + 0.5), math.floor(top + 0.5),
            math.floor(FACE_SIZE[0] * factor + 1e-9), math.floor(FACE_SIZE[1] * factor + 1e-9))


def record(name: bytes, size: int, colour: int, bold: bool, italic: bool) -> bytes:
    return name.ljust(20, b" ") + struct.pack("<hIhh", size, colour, -bold, -italic)


def bounding_box(pixels: list, width: int, colour: tuple, tolerance: int = 40):
    """The smallest rectangle (x, y, width, height) holding every pixel near colour."""
    found = [(i % width, i // width) for i, p in enumerate(pixels) if wd.near(p, colour, tolerance)]
    if not found:
        return None
    xs, ys = [x for x, _ in found], [y for _, y in found]
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


class FaceOverTheBar(unittest.TestCase):
    def setUp(self):
        self.app = AppDir()
        self.addCleanup(self.app.cleanup)
        self.programs = []
        # A killed clock's windows take a moment to go; they must not pass for this one's.
        wait_until(lambda: not wd.find(title="Form1"), 20, "an earlier clock stayed")

    def tearDown(self):
        for program in reversed(self.programs):
            program.stop()

    def start(self, program: Program) -> Program:
        self.programs.append(program)
        return program

    def face_over_bar(self, size: tuple) -> wd.Window:
        self.start(Fixture(self.app.root, shape="bar"))
        self.start(Program(self.app.exe, cwd=self.app.root))
        return wait_until(lambda: next((w for w in wd.find(title="Form1", visible=True)
                                        if (w.width, w.height) == size), None), 30,
                          f"no face of {size}: {wd.find(title='Form1')}", interval=0.2)

    def shown_picture(self, face: wd.Window, expected: tuple):
        """The face's pixels once the blue picture lies where expected (within a pixel of
        rounding at a fractional scale)."""
        def placed():
            shot = wd.pixels(face.x, face.y, face.width, face.height)
            box = bounding_box(shot, face.width, FACE_BLUE)
            return shot if box and all(abs(a - b) <= 1 for a, b in zip(box, expected)) else None
        return wait_until(placed, 10, f"the picture is not at {expected}: "
                          f"{bounding_box(wd.pixels(face.x, face.y, face.width, face.height), face.width, FACE_BLUE)}",
                          interval=0.2)

    def assert_time_whole(self, face: wd.Window, picture: tuple) -> None:
        """White ink inside the picture, in its left and its right half, none in its last column:
        the whole time, hours and minutes, the picture's edge cutting nothing."""
        x0, y0, width, height = picture

        def inked():
            shot = wd.pixels(face.x + x0, face.y + y0, width, height)
            return shot if sum(p[0] >= 150 and p[1] >= 200 for p in shot) >= 10 else None
        shot = wait_until(inked, 10, "no text on the face", interval=0.2)
        white = [[p[0] >= 150 and p[1] >= 200 for p in shot[row * width:(row + 1) * width]] for row in range(height)]
        columns = [any(white[row][x] for row in range(height)) for x in range(width)]
        self.assertTrue(any(columns[: width // 2]) and any(columns[width // 2:]), f"text columns {columns}")
        self.assertFalse(columns[-1], "the time is cut at the picture's right edge")

    def test_at_100_percent_the_design_fills_the_clocks_place(self):
        # 88 x 48 of clock, the face 84 x 44: the design scaled by 84/58, in the middle.
        face = self.face_over_bar((84, 44))
        picture = face_picture(84, 44)
        self.assertEqual(picture, (9, 13, 55, 24))
        self.shown_picture(face, picture)
        # Above and below the design, the backdrop is the bar's drawing of its clock.
        for row in (wd.pixels(face.x, face.y, face.width, 2), wd.pixels(face.x, face.y + face.height - 2, face.width, 2)):
            self.assertTrue(all(wd.near(p, BAR_CLOCK_COLOUR, 8) for p in row), row[:8])
        self.assert_time_whole(face, picture)
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        wd.screenshot(SCREENSHOTS / "windows11-100.png")

    def test_at_150_percent_the_design_fills_the_small_taskbars_clock(self):
        # The 48-pixel bar is the small taskbar at 150 %: the face 126 x 44, 84 x 29 of the scale.
        wd.set_screen_dpi(144)
        self.addCleanup(wd.set_screen_dpi, None)
        face = self.face_over_bar((126, 44))
        picture = tuple(round(v * 1.5) for v in face_picture(84, 29))
        self.shown_picture(face, picture)
        self.assert_time_whole(face, picture)
        SCREENSHOTS.mkdir(parents=True, exist_ok=True)
        wd.screenshot(SCREENSHOTS / "windows11-150.png")

    def test_a_14_or_20_point_style_shows_the_whole_time(self):
        for size in (14, 20):
            with self.subTest(size):
                self.app.data("Skinfont.dat").write_bytes(record(b"Arial", size, 0xFFFFFF, True, False))
                face = self.face_over_bar((84, 44))
                picture = face_picture(84, 44)
                self.shown_picture(face, picture)
                self.assert_time_whole(face, picture)
                for program in reversed(self.programs):
                    program.stop()
                self.programs.clear()
                wait_until(lambda: not wd.find(title="Form1"), 20, "the clock did not end")


if __name__ == "__main__":
    unittest.main()
