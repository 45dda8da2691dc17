"""Picture files that are missing, damaged, enormous or in another format: each either starts
the clock with the picture on its face or shows the error box and ends with status 1; none
crashes, and none takes more memory than a picture of a sane size would."""

from __future__ import annotations

import random
import struct
import subprocess
import unittest
import zlib
from typing import Callable, Iterable

import faultcase
import harness

figures, setUpModule, tearDownModule = faultcase.module_figures("faults_pictures")

# Far more than a face picture and the program need, far less than a 20000 x 20000 picture in
# 32 bits (1.6 GB).
MEMORY_LIMIT_KIB = 400 * 1024
GREEN = (0x20, 0xA0, 0x40)


def png(width: int, height: int, rows: Callable[[], Iterable[bytes]], colour_type: int = 2,
        bit_depth: int = 8, palette: bytes = b"") -> bytes:
    """A PNG whose filtered rows (filter byte included) come from rows(), compressed as they
    come so that an enormous picture never lies in memory whole."""
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    compressor = zlib.compressobj(9)
    body = b"".join(compressor.compress(row) for row in rows()) + compressor.flush()
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + (chunk(b"PLTE", palette) if palette else b"")
            + chunk(b"IDAT", body) + chunk(b"IEND", b""))


def green_png(width: int = 38, height: int = 17) -> bytes:
    row = b"\0" + bytes(GREEN) * width
    return png(width, height, lambda: (row for _ in range(height)))


def huge_rgb_png(side: int = 20000) -> bytes:
    row = b"\0" + bytes(3 * side)
    return png(side, side, lambda: (row for _ in range(side)))


def huge_one_bit_png(side: int = 20000) -> bytes:
    """Small when decoded too (50 MB at one bit a pixel), unless the reader widens it."""
    row = b"\0" + bytes((side + 7) // 8)
    return png(side, side, lambda: (row for _ in range(side)), colour_type=3, bit_depth=1,
               palette=bytes(GREEN) + b"\xff\xff\xff")


def bmp_header_only(width: int, height: int) -> bytes:
    """A BMP header claiming a picture of the size, with no pixels after it."""
    size = 54 + ((3 * width + 3) & ~3) * height
    return (b"BM" + struct.pack("<IHHI", size & 0xFFFFFFFF, 0, 0, 54)
            + struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, 0, 2835, 2835, 0, 0))


def converted(kind: str) -> bytes:
    """The green face picture in another format, by ImageMagick."""
    result = subprocess.run(["convert", "-size", "38x17", f"xc:rgb{GREEN}", f"{kind}:-"],
                            capture_output=True, timeout=30)
    if result.returncode != 0:
        raise harness.HarnessError(f"convert failed: {result.stderr.decode(errors='replace')}")
    return result.stdout


class PictureFiles(faultcase.FaultTestCase):
    figures = figures

    @classmethod
    def setUpClass(cls) -> None:
        super().setUpClass()
        shipped = (harness.trayface_path().parent / "Data" / "Skinpic.pic").read_bytes()
        valid_png = green_png()
        cls.broken = [
            # (what, bytes, the error number when the program must refuse it)
            ("empty", b"", 481),
            ("random bytes", random.Random(5).randbytes(4096), 481),
            ("a BMP cut after its header", shipped[:54], None),
            ("a BMP cut in half", shipped[:len(shipped) // 2], None),
            ("a BMP header of 100000 x 100000 and no pixels", bmp_header_only(100000, 100000), None),
            ("a BMP header of a negative width", bmp_header_only(-38, 17), None),
            ("a PNG cut in half", valid_png[:len(valid_png) // 2], None),
            ("a PNG without its end", valid_png[:-12], None),
            # Too large to hold decoded: refused by the size the header gives, before decoding.
            ("a 20000 x 20000 RGB PNG", huge_rgb_png(), 7),
            ("a 20000 x 20000 one-bit PNG", huge_one_bit_png(), None),
        ]
        cls.formats = [("PNG", valid_png), ("GIF", converted("gif")), ("JPEG", converted("jpeg")),
                       ("PPM", converted("ppm")), ("ICO", converted("ico"))]

    def test_a_missing_picture_is_error_53(self):
        with self.case("missing"):
            app = self.make_app_dir()
            app.remove("Data/Skinpic.pic")
            self.expect_error_box(app, 53)

    def test_a_folder_in_place_of_the_picture_is_refused(self):
        with self.case("a folder"):
            app = self.make_app_dir()
            app.remove("Data/Skinpic.pic")
            app.skinpic_path.mkdir()
            self.expect_error_box(app)

    def test_damaged_and_enormous_pictures_load_or_are_refused_within_bounded_memory(self):
        for what, data, number in self.broken:
            with self.case(what):
                app = self.make_app_dir()
                app.write_skinpic(data)
                if number is not None:
                    trayface = self.expect_error_box_checking_memory(app, number)
                else:
                    trayface = self.expect_any_outcome_checking_memory(app)
                print(f"{what}: {'loaded' if trayface.returncode is None else 'refused'}, "
                      f"peak memory {self.peak_kib // 1024} MiB")
                self.expect_quiet(trayface)

    def expect_error_box_checking_memory(self, app: harness.AppDir, number: int) -> harness.Trayface:
        taskbar = self.start_taskbar()
        trayface = self.launch(app)
        outcome = self.outcome(trayface, taskbar)
        self.assertEqual(outcome.kind, "box", trayface.stderr_text())
        self.expect_bounded_memory(trayface)
        self.dismiss_box(trayface, outcome.window, number)
        return trayface

    def expect_bounded_memory(self, trayface: harness.Trayface) -> None:
        self.peak_kib = faultcase.peak_memory_kib(trayface.pid)
        self.assertLess(self.peak_kib, MEMORY_LIMIT_KIB)

    def expect_any_outcome_checking_memory(self, app: harness.AppDir) -> harness.Trayface:
        taskbar = self.start_taskbar()
        trayface = self.launch(app)
        outcome = self.outcome(trayface, taskbar)
        self.assertIn(outcome.kind, ("box", "docked"), trayface.stderr_text())
        self.expect_bounded_memory(trayface)
        if outcome.kind == "box":
            self.dismiss_box(trayface, outcome.window, 481)
        else:
            self.expect_idle(trayface, faultcase.SETTLE)
            self.expect_bounded_memory(trayface)
        return trayface

    def test_a_picture_too_large_to_hold_is_refused_at_once_naming_its_size(self):
        with self.case("an 8000 x 8000 picture"):
            app = self.make_app_dir()
            app.write_skinpic(huge_rgb_png(8000))
            trayface = self.expect_error_box(app, 7)
            self.assertIn("Изображение 8000 × 8000 точек слишком велико: в памяти оно заняло бы 245 МБ, "
                          "допустимо не больше 128 МБ.", trayface.stderr_text())

    def test_a_picture_in_another_format_shows_on_the_face(self):
        for what, data in self.formats:
            with self.case(f"a {what} picture"):
                app = self.make_app_dir()
                app.write_skinpic(data)
                taskbar = self.start_taskbar()
                trayface = self.launch(app)
                outcome = self.outcome(trayface, taskbar)
                self.assertEqual(outcome.kind, "docked", trayface.stderr_text())
                self.expect_idle(trayface, faultcase.SETTLE)
                # The bottom-right corner of the face, where the time does not reach.
                window = harness.geometry(self.display, outcome.window)
                corner = (window.x + faultcase.FACE_ORIGIN[0] + 37, window.y + faultcase.FACE_ORIGIN[1] + 16)
                shot = harness.capture(self.display, harness.Rect(*corner, 1, 1))
                tolerance = 24 if what == "JPEG" else 2
                self.assertTrue(harness.colours_close(shot.pixel(0, 0), GREEN, tolerance), shot.pixel(0, 0))
                self.expect_quiet(trayface)


if __name__ == "__main__":
    unittest.main()
