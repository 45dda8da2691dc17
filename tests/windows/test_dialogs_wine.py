"""The style editor's and the help's windows under Wine: a dialog frame with the caption of a
normal window, owned by a hidden window of the program's own so that they have no taskbar
button; and a picture chosen in the editor through the system's file dialog. run.sh starts the
display and the Wine prefix."""

from __future__ import annotations

import struct
import time
import unittest

import wine_desktop as wd
from wine_cases import EDITOR, HELP, OK_BUTTON, DockedTestCase
from wine_desktop import wait_until

WS_EX_DLGMODALFRAME, WS_EX_TOOLWINDOW, WS_EX_APPWINDOW = 0x1, 0x80, 0x40000
BACKGROUND = (184, 80, 153, 33)  # picBackground in the editor's client area
FIRST_FONT = (58, 32)  # the first entry of lstFonts, in the editor's client area


class DialogFrames(DockedTestCase):
    def test_the_editor_and_the_help_are_owned_dialogs_without_the_small_caption(self):
        for index, title in ((EDITOR, "Редактор стилей"), (HELP, "Помощь")):
            with self.subTest(title):
                self.choose(index)
                window = wd.wait_for(title=title, visible=True, timeout=20)
                self.assertEqual(window.pid, self.face.pid)
                self.assertEqual(window.parent, 0)
                self.assertEqual(window.extended_style & (WS_EX_TOOLWINDOW | WS_EX_APPWINDOW), 0, hex(window.extended_style))
                self.assertTrue(window.extended_style & WS_EX_DLGMODALFRAME, hex(window.extended_style))
                # Owned, and so not on the taskbar: by a window of the program's that never shows.
                owner = next((w for w in wd.windows() if w.handle == window.owner), None)
                self.assertIsNotNone(owner, f"{title} has no owner")
                self.assertEqual(owner.pid, self.face.pid)
                self.assertFalse(owner.visible)
        self.assertTrue(self.trayface.running)


class ChosenPicture(DockedTestCase):
    def test_a_picture_chosen_in_the_systems_file_dialog_is_saved_by_ok(self):
        # A 24-bit BMP of 20 x 10 in one colour, outside the program's folder.
        width, height = 20, 10
        row = bytes((0x10, 0x80, 0xF0)) * width + b"\0" * ((4 - width * 3 % 4) % 4)
        body = row * height
        picture = self.app.root / "chosen.bmp"
        picture.write_bytes(b"BM" + struct.pack("<IHHI", 54 + len(body), 0, 0, 54)
                            + struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 0, 0, 0, 0) + body)
        self.choose(EDITOR)
        editor = wd.wait_for(title="Редактор стилей", visible=True, timeout=20)
        time.sleep(0.5)
        wd.click(editor.client_x + BACKGROUND[0] + 20, editor.client_y + BACKGROUND[1] + BACKGROUND[3] // 2)
        dialog = wd.wait_for(title="Рисунок фона", visible=True, timeout=20)
        self.assertEqual(dialog.pid, self.face.pid)
        time.sleep(1.0)
        wd.xdotool("type", "--delay", "30", wd.windows_path(picture))
        wd.key("Return")
        wait_until(lambda: not wd.find(title="Рисунок фона", visible=True), 10, "the dialog stayed")
        time.sleep(2.0)  # Wine repaints the editor once the dialog's window is gone
        # The package's record names Arial, which Wine lacks: a font of its own is picked.
        wd.click(editor.client_x + FIRST_FONT[0], editor.client_y + FIRST_FONT[1])
        time.sleep(1.0)
        wd.click(editor.client_x + OK_BUTTON[0] + OK_BUTTON[2] // 2, editor.client_y + OK_BUTTON[1] + OK_BUTTON[3] // 2)
        wait_until(lambda: not wd.find(title="Редактор стилей", visible=True), 10,
                   f"the editor stayed; windows: {wd.find(pid=self.face.pid, visible=True)}")
        saved = wait_until(lambda: self.app.skinpic_path.read_bytes()[:2] == b"BM"
                           and self.app.skinpic_path.read_bytes(), 10, "no picture was saved")
        self.assertEqual(struct.unpack("<ii", saved[18:26]), (width, height))
        self.assertEqual(saved[54:57], bytes((0x10, 0x80, 0xF0)))
        self.assertTrue(self.trayface.running)


if __name__ == "__main__":
    unittest.main()
