"""trayface's own start-up in a program that holds the taskbar's windows itself, so that Wine
shows the docked face: its picture, its time and its backdrop on screen, and each picture
format the Linux build reads."""

from __future__ import annotations

import shutil
import subprocess
import unittest

import wine_desktop as wd
from wine_cases import DOCKED_SIZE, FACE_BLUE, FACE_ORIGIN, FACE_SIZE, WineTestCase
from wine_desktop import wait_until


class FaceOnScreen(WineTestCase):
    """trayface's own start-up in a program that holds the taskbar's windows itself, so that
    Wine shows the docked face: the pixels of the face, its text and the backdrop."""

    CLOCK_COLOUR = (200, 200, 220)  # the in-process taskbar's clock background

    def start_docked(self) -> wd.Window:
        exe = self.app.path / "trayface_inprocess_taskbar.exe"
        shutil.copy(wd.BIN / exe.name, exe)
        self.start_trayface(exe)
        face = wd.wait_for(title="Form1", visible=True, timeout=30)
        self.assertEqual((face.x, face.y, face.width, face.height), (*wd.CLOCK_RECT[:2], *DOCKED_SIZE))
        return face

    def face_pixels(self, face: wd.Window) -> list:
        return wd.capture((face.x + FACE_ORIGIN[0], face.y + FACE_ORIGIN[1], *FACE_SIZE))

    def test_the_face_shows_its_picture_and_the_time_over_the_captured_backdrop(self):
        face = self.start_docked()
        white = (255, 255, 255)  # the installed record's colour

        def printed():
            shown = self.face_pixels(face)
            return shown if sum(wd.colours_close(p, white, 60) for p in shown) >= 10 else None
        shown = wait_until(printed, 15, "the face printed no time")
        self.assertGreater(sum(wd.colours_close(p, FACE_BLUE, 40) for p in shown), len(shown) // 2)
        # Around the face, the window shows what lay beneath it: the clock's own colour.
        corner = wd.capture((face.x + 1, face.y + 1, 4, 4))
        self.assertTrue(all(wd.colours_close(p, self.CLOCK_COLOUR, 8) for p in corner), corner)

    def test_a_png_jpeg_gif_or_ico_face_picture_loads_as_on_linux(self):
        # Each format the Linux build reads, so a smaller Qt build cannot lose one unnoticed.
        for kind, colour in (("png", (30, 30, 200)), ("jpg", (200, 30, 30)), ("gif", (30, 160, 60)),
                             ("ico", (200, 160, 30))):
            with self.subTest(kind):
                subprocess.run(["convert", "-size", "38x17", f"xc:rgb{colour}", f"{kind}:{self.app.skinpic_path}"],
                               check=True, timeout=30)
                face = self.start_docked()
                wait_until(lambda: sum(wd.colours_close(p, colour, 40) for p in self.face_pixels(face)) > 38 * 17 // 2, 15,
                           f"the face does not show the {kind} picture")
                for program in self.programs:
                    program.stop()
                self.programs.clear()
                wait_until(lambda: not wd.find(title="Form1"), 20, "the clock did not end")


if __name__ == "__main__":
    unittest.main()
