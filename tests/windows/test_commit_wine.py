"""The style editor's OK under Wine: the record and the picture it writes, a face name in
Cyrillic in the ANSI code page."""

from __future__ import annotations

import struct
import time
import unittest
from pathlib import Path

import wine_desktop as wd
from wine_cases import DockedTestCase, EDITOR, OK_BUTTON, record
from wine_desktop import wait_until


CYRILLIC_FONT_FILE = "trayface-proverka.ttf"


def make_cyrillic_font(target: Path) -> None:
    """DejaVu Sans renamed to CYRILLIC_FACE, in the Wine prefix's font folder."""
    from fontTools.ttLib import TTFont  # Debian's python3-fonttools
    font = TTFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")
    names = font["name"]
    names.names = [entry for entry in names.names if entry.nameID not in (1, 2, 3, 4, 6, 16, 17)]
    for language in (0x409, 0x419):
        for name_id, text in ((1, CYRILLIC_FACE), (2, "Regular"), (3, "trayface-proverka"),
                              (4, CYRILLIC_FACE), (6, "trayface-proverka")):
            names.setName(text, name_id, 3, 1, language)
    target.parent.mkdir(parents=True, exist_ok=True)
    font.save(str(target))


# A face name in Cyrillic: the font made for the test carries it as its only family name.
CYRILLIC_FACE = "Проверка"


def setUpModule():
    make_cyrillic_font(wd.PREFIX / "drive_c" / "windows" / "Fonts" / CYRILLIC_FONT_FILE)


class Commit(DockedTestCase):
    """Under the Russian ANSI code page a Cyrillic face name goes through the editor's commit
    byte for byte."""

    def prepare(self):
        self.record = record(CYRILLIC_FACE.encode("cp1251"), 11, 0x0000FF, True, False)
        self.app.skinfont_path.write_bytes(self.record + b"tail")

    def test_ok_writes_the_record_and_the_picture(self):
        picture = self.app.skinpic_path
        picture.write_bytes(b"")
        before = self.app.skinfont_path.stat().st_mtime_ns
        self.choose(EDITOR)
        editor = wd.wait_for(title="Редактор стилей", visible=True, timeout=20)
        time.sleep(0.5)
        wd.click(editor.client_x + OK_BUTTON[0] + OK_BUTTON[2] // 2, editor.client_y + OK_BUTTON[1] + OK_BUTTON[3] // 2)
        wait_until(lambda: self.app.skinfont_path.stat().st_mtime_ns != before, 15,
                   f"nothing was saved; windows: {wd.find(pid=self.face.pid, visible=True)}")
        self.assertEqual(self.app.skinfont_path.read_bytes(), self.record + b"tail")
        bmp = wait_until(lambda: picture.read_bytes(), 10, "no picture was saved")
        self.assertEqual(bmp[:2], b"BM")
        width, height, planes, bits = struct.unpack("<iiHH", bmp[18:30])
        self.assertEqual((width, abs(height), planes, bits), (38, 17, 1, 24))
        self.assertTrue(self.trayface.running)
        wait_until(lambda: not wd.find(title="Редактор стилей", visible=True), 10, "the editor stayed")


if __name__ == "__main__":
    unittest.main()
