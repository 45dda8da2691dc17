"""Record files of every awkward shape: each starts a docked, running clock with a readable face
and a quiet stderr, and the file is left as it was (or, when missing, created empty)."""

from __future__ import annotations

import random
import struct
import unittest

import faultcase
import skin_files

figures, setUpModule, tearDownModule = faultcase.module_figures("faults_records")

SHIPPED = skin_files.encode_record(skin_files.Record("Arial".ljust(20), 9, 0x00FFFFFF, 0, -1))


def with_fields(size: int = 9, color: int = 0x00FFFFFF, bold: int = 0, italic: int = -1,
                name: bytes = b"Arial".ljust(20)) -> bytes:
    return name + struct.pack("<hIHH", size, color & 0xFFFFFFFF, bold & 0xFFFF, italic & 0xFFFF)


# A face in a font larger than this shows a corner of one glyph, which may well miss the
# face's picture; smaller ones must show the time.
READABLE_POINTS = 72

# (what, bytes of the record file)
SHAPES = [
    ("empty", b""),
    ("1 byte", b"A"),
    ("29 bytes", SHIPPED[:29]),
    ("31 bytes", SHIPPED + b"\x7f"),
    ("64 KiB of random bytes", random.Random(8).randbytes(64 * 1024)),
    ("a name of NUL bytes", with_fields(name=bytes(20))),
    ("a negative size", with_fields(size=-12)),
    ("the largest size", with_fields(size=32767)),
    ("the smallest size", with_fields(size=-32768)),
    ("booleans other than -1 and 0", with_fields(bold=1, italic=0x1234)),
    ("booleans of the top bit only", with_fields(bold=-32768, italic=-32768)),
    ("a system colour of an unknown index", with_fields(color=0x800000FF)),
    ("a system colour with stray bits", with_fields(color=0x8FF0000D)),
    ("a known system colour (window text)", with_fields(color=0x80000008)),
    ("a colour with its unused byte set", with_fields(color=0x7F00FF00)),
    ("a name no font has", with_fields(name="Шрифт-которого-нет".encode("cp1251").ljust(20))),
    ("a name of control bytes", with_fields(name=bytes(range(1, 21)))),
]


class RecordFiles(faultcase.FaultTestCase):
    figures = figures

    def test_each_shape_starts_a_running_clock_and_stays_untouched(self):
        for what, data in SHAPES:
            with self.case(what):
                app = self.make_app_dir()
                app.write_skinfont(data)
                readable = skin_files.decode_record(data).size <= READABLE_POINTS
                self.expect_clock_runs(app, readable=readable)
                self.assertEqual(app.read_skinfont(), data, "the start-up changed the record file")

    def test_a_missing_record_file_is_created_empty_and_the_clock_runs(self):
        with self.case("missing"):
            app = self.make_app_dir()
            app.remove("Data/Skinfont.dat")
            self.expect_clock_runs(app)
            self.assertEqual(app.read_skinfont(), b"")


if __name__ == "__main__":
    unittest.main()
