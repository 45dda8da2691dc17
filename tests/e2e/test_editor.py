"""The style editor through the real binary: its window opened from the menu, a commit with OK
to the face and the skin files, Apply refused while no font is selected, and Cancel."""

import struct
import time
import unittest

import harness
from clockui import BOX_TITLE, EDITOR, EDITOR_TITLE, FACE_BLUE, ClockTestCase, skin_record
from harness import Rect

EDITOR_SIZE = (345, 224)
YELLOW_VALUE, YELLOW = 0x0000FFFF, (255, 255, 0)
PURPLE = (90, 20, 110)
# Bytes past the record: a commit rewrites the record and keeps whatever follows it.
RECORD_TAIL = b"kept after the record \x00\x01\xfe\xff"
# Longer than the toolkit's double-click interval (400 ms).
DOUBLE_CLICK_GAP = 0.6
FACE_PICTURE = harness.REPO_ROOT / "src" / "skin" / "images" / "face.bmp"


def twips_rect(left: int, top: int, width: int, height: int) -> Rect:
    """A control's place inside the window from its design in twips, at 96 dpi."""
    return Rect(*(int(value * 96 / 1440 + 0.5) for value in (left, top, width, height)))


COLOUR_SWATCH = twips_rect(2760, 360, 2295, 495)
BACKGROUND = twips_rect(2760, 1200, 2295, 495)
BOLD = twips_rect(3960, 1800, 1095, 255)
BOLD_SQUARE = Rect(BOLD.x, BOLD.y, 16, BOLD.height)  # left of the caption, white until ticked
UP_ARROW = twips_rect(3325, 2400, 255, 150)
CANCEL = twips_rect(1440, 2880, 1125, 345)
APPLY = twips_rect(2760, 2880, 1125, 345)
OK = twips_rect(3960, 2880, 1125, 345)
FONT_LIST = twips_rect(120, 360, 2415, 2370)


def solid_picture(colour) -> bytes:
    return harness.make_bmp(38, 17, bytes(colour) * (38 * 17))


class EditorTestCase(ClockTestCase):
    """The clock prints in yellow over a purple face picture; the record file has a tail."""

    font_name = "DejaVu Sans"

    def prepare(self, app):
        app.write_skinfont(skin_record(self.font_name, 9, YELLOW_VALUE, False, False) + RECORD_TAIL)
        app.write_skinpic(solid_picture(PURPLE))
        self.files_before = (app.read_skinfont(), app.read_skinpic())

    def open_editor(self) -> int:
        self.editor = self.open_from_menu(EDITOR, EDITOR_TITLE)
        self.origin = harness.geometry(self.display, self.editor)
        # Drawn once the controls show the stored style: the swatch takes its colour at load.
        harness.wait_until(lambda: self.editor_capture(COLOUR_SWATCH.inset(3)).is_uniform(YELLOW, 8), 5,
                           message="the editor did not draw the stored colour")
        return self.editor

    def editor_capture(self, area: Rect = None) -> harness.Capture:
        area = area or Rect(0, 0, *EDITOR_SIZE)
        return harness.capture(self.display, Rect(self.origin.x + area.x, self.origin.y + area.y,
                                                  area.width, area.height))

    def click(self, control: Rect):
        x, y = control.centre
        harness.mouse_click(self.display, 1, self.origin.x + x, self.origin.y + y)

    def wait_editor_gone(self):
        harness.wait_until(lambda: not harness.is_viewable(self.display, self.editor), 5,
                           message="the editor stayed open")

    def files(self):
        return self.app.read_skinfont(), self.app.read_skinpic()

    def selection_pixels(self) -> int:
        """How many pixels of the font list are coloured, as a selected row is; text and
        background are grey."""
        listed = self.editor_capture(FONT_LIST.inset(2))
        return sum(count for colour, count in listed.colours().items() if max(colour) - min(colour) > 60)

    def tick_pixels(self) -> int:
        return self.editor_capture(BOLD_SQUARE).count((0, 0, 0), tolerance=60)

    def text_height(self, face: harness.Capture) -> int:
        return face.bounding_box(YELLOW, tolerance=60).height


class Window(EditorTestCase):
    def test_opens_from_the_menu_with_its_caption_size_and_the_stored_style(self):
        editor = self.open_editor()
        self.assertEqual(harness.window_name(self.display, editor), EDITOR_TITLE)
        self.assertEqual(self.origin[2:], EDITOR_SIZE)
        self.assertEqual(harness.parent(self.display, editor), harness.root_window(self.display))
        self.assertEqual(harness.window_pid(self.display, editor), self.trayface.pid)
        shot = self.editor_capture()
        shot.save_png(self.shot_path("editor"))

        # The preview of the background is the built-in face, at the box's top-left inside
        # its edge, whatever picture the clock shows.
        preview = self.editor_capture(Rect(BACKGROUND.x + 1, BACKGROUND.y + 1, 38, 17))
        self.assertTrue(harness.colours_close(preview.pixel(20, 8), FACE_BLUE, 40), preview.pixel(20, 8))
        self.assertEqual(preview.count(PURPLE, 10), 0)
        # The stored font is the selected entry: a row of the list is filled in colour.
        self.assertGreater(self.selection_pixels(), 1000)


class Commit(EditorTestCase):
    def test_ok_commits_a_bigger_bold_style_to_the_face_and_the_files_and_closes(self):
        before = harness.capture(self.display, self.face)
        self.assertEqual(before.pixel(37, 16), PURPLE)
        height_before = self.text_height(before)
        before.save_png(self.shot_path("face-before"))

        self.open_editor()
        self.assertEqual(self.tick_pixels(), 0)
        for _ in range(3):  # 9 -> 12
            self.click(UP_ARROW)
            time.sleep(DOUBLE_CLICK_GAP)  # three separate clicks, not a double-click and one
        self.click(BOLD)
        harness.wait_until(lambda: self.tick_pixels() > 5, 5, message="the bold box shows no tick")
        self.editor_capture().save_png(self.shot_path("changed"))
        self.click(OK)
        self.wait_editor_gone()

        record, picture = self.files()
        expected = bytearray(self.files_before[0])
        expected[20:22] = struct.pack("<h", 12)
        expected[26:28] = b"\xff\xff"
        self.assertEqual(record.hex(" "), bytes(expected).hex(" "))
        width, height, bits, pixels = harness.parse_bmp(picture)
        self.assertEqual((width, height, bits), (38, 17, 24))
        self.assertEqual(pixels, harness.parse_bmp(FACE_PICTURE.read_bytes())[3])

        # The face now shows the built-in picture with bolder text: taller where the time fits
        # the picture at 12 points, else as large as fits (a wide time such as 11:20 in bold).
        after = self.wait_for_face_text(
            YELLOW, lambda face: harness.colours_close(face.pixel(37, 16), FACE_BLUE, 60)
            and self.text_height(face) >= height_before and face.count(YELLOW, 60) > before.count(YELLOW, 60),
            message="the face kept its old style")
        after.save_png(self.shot_path("face-after"))
        self.assert_running()


class DoubleClick(EditorTestCase):
    def test_a_double_click_on_the_up_arrow_steps_once(self):
        self.open_editor()
        x, y = UP_ARROW.centre
        harness.mouse_click(self.display, 1, self.origin.x + x, self.origin.y + y, repeat=2)
        self.click(OK)
        self.wait_editor_gone()
        self.assertEqual(struct.unpack("<h", self.app.read_skinfont()[20:22])[0], 10)  # 9 + 1, not 9 + 2
        self.assert_running()


class NoFontSelected(EditorTestCase):
    font_name = "Нет такого шрифта"

    def test_apply_refuses_with_a_box_and_keeps_the_editor_then_applies_a_font_picked_after(self):
        editor = self.open_editor()
        self.assertEqual(self.selection_pixels(), 0)
        self.click(APPLY)
        box = harness.wait_for_window(self.display, timeout=5, name=BOX_TITLE, visible_only=True)
        harness.screenshot(self.display, self.shot_path("box"), harness.geometry(self.display, box))
        self.close_box(box)
        self.assertTrue(harness.is_viewable(self.display, editor))
        self.assertEqual(self.files(), self.files_before)

        # The first entry of the list, then Apply: committed, and the editor stays.
        self.click(Rect(FONT_LIST.x, FONT_LIST.y, FONT_LIST.width - 20, 20))
        self.click(APPLY)
        harness.wait_until(lambda: self.app.read_skinfont() != self.files_before[0], 5,
                           message="Apply wrote nothing")
        record = self.app.read_skinfont()
        self.assertNotEqual(record[:20], self.files_before[0][:20])
        self.assertTrue(record[:20].strip())
        self.assertEqual(record[20:], self.files_before[0][20:])
        self.assertTrue(harness.is_viewable(self.display, editor))
        self.assertEqual(harness.find_windows(self.display, name=BOX_TITLE, visible_only=True), [])


class Cancel(EditorTestCase):
    def test_cancel_after_changes_writes_nothing_and_the_next_editor_shows_the_stored_style(self):
        self.open_editor()
        fresh = self.editor_capture()
        height_before = self.text_height(harness.capture(self.display, self.face))
        self.click(UP_ARROW)
        self.click(BOLD)
        harness.wait_until(lambda: self.editor_capture().data != fresh.data, 5, message="nothing changed")
        self.click(CANCEL)
        self.wait_editor_gone()
        self.assertEqual(self.files(), self.files_before)
        face = harness.capture(self.display, self.face)
        self.assertEqual(face.pixel(37, 16), PURPLE)
        self.assertEqual(self.text_height(face), height_before)

        self.open_editor()
        harness.wait_until(lambda: self.editor_capture().data == fresh.data, 5,
                           message="the editor opened again differs from the first one")
        self.assert_running()


if __name__ == "__main__":
    unittest.main()
