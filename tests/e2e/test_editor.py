"""The style editor through the real binary: its window opened from the menu, a commit with OK
to the face and the skin files that keeps the user's own picture, Apply and OK refused while no
font is selected, the size box as people type and click, and Cancel."""

import struct
import time
import unittest
import zlib

import harness
from clockui import BOX_TITLE, EDITOR, EDITOR_TITLE, ClockTestCase, skin_record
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
SIZE_BOX = twips_rect(2760, 2370, 855, 370)
SIZE_TEXT_POINT = (SIZE_BOX.x + 12, SIZE_BOX.y + SIZE_BOX.height // 2)  # left of the arrows
CANCEL = twips_rect(1440, 2880, 1125, 345)
APPLY = twips_rect(2760, 2880, 1125, 345)
OK = twips_rect(3960, 2880, 1125, 345)
FONT_LIST = twips_rect(120, 360, 2415, 2370)


def solid_picture(colour) -> bytes:
    return harness.make_bmp(38, 17, bytes(colour) * (38 * 17))


def rgb_png(width: int, height: int, pixels: bytes) -> bytes:
    """An 8-bit RGB PNG of RGB bytes given row by row from the top."""
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + pixels[3 * width * y:3 * width * (y + 1)] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def user_pixels(width: int = 60, height: int = 22) -> bytes:
    """A red picture of the user's in which every pixel differs from its neighbours."""
    return b"".join(bytes((200 + x % 50, 4 * x % 256, 10 * y % 256)) for y in range(height) for x in range(width))


def stored_size(record: bytes) -> int:
    return struct.unpack("<h", record[20:22])[0]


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

    def type_size(self, *pieces: str, pause: float = 0.0):
        """Empties the size box and types the pieces into it, pausing between them."""
        self.click(Rect(*SIZE_TEXT_POINT, 1, 1))
        harness.key(self.display, "ctrl+a", "BackSpace")
        for index, piece in enumerate(pieces):
            if index:
                time.sleep(pause)
            harness.type_text(self.display, piece)

    def apply_and_read_size(self) -> int:
        """Apply, then the size the record file holds once it changed."""
        before = self.app.read_skinfont()
        self.click(APPLY)
        harness.wait_until(lambda: self.app.read_skinfont() != before, 5, message="Apply wrote nothing")
        return stored_size(self.app.read_skinfont())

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

        # The preview of the background is the picture the face shows, at the box's top-left
        # inside its edge.
        preview = self.editor_capture(Rect(BACKGROUND.x + 2, BACKGROUND.y + 2, 38, 17))
        self.assertTrue(preview.is_uniform(PURPLE, 8), preview.pixel(20, 8))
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
        self.assertEqual(pixels, bytes(PURPLE) * (38 * 17))  # the user's picture, kept

        # The face keeps the user's picture and shows bolder text: taller where the time fits
        # the picture at 12 points, else as large as fits (a wide time such as 11:20 in bold).
        after = self.wait_for_face_text(
            YELLOW, lambda face: face.pixel(37, 16) == PURPLE
            and self.text_height(face) >= height_before and face.count(YELLOW, 60) > before.count(YELLOW, 60),
            message="the face kept its old style")
        after.save_png(self.shot_path("face-after"))
        self.assert_running()


class UserPicture(EditorTestCase):
    """The user's own 60 x 22 PNG in Skinpic.pic."""

    def prepare(self, app):
        super().prepare(app)
        app.write_skinpic(rgb_png(60, 22, user_pixels()))

    def test_survives_apply_and_ok_pixel_for_pixel(self):
        self.open_editor()
        preview = self.editor_capture(Rect(BACKGROUND.x + 2, BACKGROUND.y + 2, 60, 22))
        self.assertEqual(preview.data, user_pixels(), "the preview shows the face's picture")
        self.click(APPLY)
        harness.wait_until(lambda: self.app.read_skinpic().startswith(b"BM"), 5, message="Apply saved no picture")
        self.assertEqual(harness.parse_bmp(self.app.read_skinpic()), (60, 22, 24, user_pixels()))
        self.click(OK)
        self.wait_editor_gone()
        self.assertEqual(harness.parse_bmp(self.app.read_skinpic()), (60, 22, 24, user_pixels()))
        self.assert_running()


class ChosenPicture(EditorTestCase):
    """A picture chosen in the real file dialog, by typing its name there as a person does."""

    DIALOG_TITLE = "Рисунок фона"

    def choose_in_dialog(self, path) -> None:
        self.click(BACKGROUND)
        dialog = harness.wait_for_window(self.display, timeout=10, name=self.DIALOG_TITLE, visible_only=True)
        harness.wait_until(lambda: harness.focused_window(self.display) == dialog, 5,
                           message="the file dialog has no keyboard focus")
        time.sleep(0.3)  # its folder view is filled from a thread of its own
        harness.screenshot(self.display, self.shot_path("dialog"), harness.geometry(self.display, dialog))
        harness.type_text(self.display, str(path))
        time.sleep(0.5)
        harness.key(self.display, "Return")
        # While the file name is typed the dialog offers completions in a list of its own, which
        # may take the first Return, as it would a person's.
        try:
            harness.wait_until(lambda: not harness.is_viewable(self.display, dialog), 2)
        except harness.HarnessTimeout:
            harness.key(self.display, "Return")
        if harness.is_viewable(self.display, dialog):
            harness.screenshot(self.display, self.shot_path("dialog-stayed"), harness.geometry(self.display, dialog))
        harness.wait_until(lambda: not harness.is_viewable(self.display, dialog), 5, message="the dialog stayed")

    def test_shows_in_the_preview_reaches_the_face_and_the_file_and_stays_after_a_restart(self):
        pixels = user_pixels(44, 18)
        # xdotool types letters outside the keyboard map by remapping a key for each, which a
        # loaded machine may lose: the name is typed in ASCII (the unit tests read a Cyrillic one).
        picture = self.app.path / "my pictures" / "clock.png"
        picture.parent.mkdir()
        picture.write_bytes(rgb_png(44, 18, pixels))
        self.open_editor()
        self.choose_in_dialog(picture)
        # Drawn once the editor has repainted where the dialog lay.
        harness.wait_until(lambda: self.editor_capture(Rect(BACKGROUND.x + 2, BACKGROUND.y + 2, 44, 18)).data == pixels,
                           5, message="the preview does not show the chosen picture")
        self.assertEqual(self.files(), self.files_before)  # nothing before a commit
        self.click(OK)
        self.wait_editor_gone()
        self.assertEqual(harness.parse_bmp(self.app.read_skinpic()), (44, 18, 24, pixels))
        # The picture's bottom row, below the digits, which stand at its top.
        bottom_row = lambda: harness.capture(self.display, Rect(self.face.x, self.face.y + 17, 44, 1)).data
        harness.wait_until(lambda: bottom_row() == pixels[17 * 44 * 3:], 5,
                           message="the face does not show the chosen picture")

        self.trayface.terminate()
        self.trayface = self.start_trayface(self.app)
        self.trayface.wait_for_window(class_name="trayface")
        self.wait_for_face_text(YELLOW)
        harness.wait_until(lambda: bottom_row() == pixels[17 * 44 * 3:], 5,
                           message="after a restart the face does not show the chosen picture")

    def test_the_built_in_picture_comes_back_from_the_menu_of_the_preview(self):
        self.open_editor()
        x, y = BACKGROUND.centre
        harness.mouse_click(self.display, 3, self.origin.x + x, self.origin.y + y)
        time.sleep(0.3)
        harness.key(self.display, "Down", "Down", "Return")  # its second entry
        built_in = harness.parse_bmp(FACE_PICTURE.read_bytes())
        harness.wait_until(lambda: self.editor_capture(Rect(BACKGROUND.x + 2, BACKGROUND.y + 2, 38, 17)).data
                           == built_in[3], 5, message="the preview does not show the built-in picture")
        self.assertEqual(self.files(), self.files_before)
        self.click(OK)
        self.wait_editor_gone()
        self.assertEqual(harness.parse_bmp(self.app.read_skinpic()), built_in)
        self.assert_running()

    def test_a_bad_file_gives_its_message_and_changes_nothing(self):
        bad = self.app.path / "damaged.png"
        bad.write_bytes(b"\x89PNG\r\n\x1a\n but no picture follows")
        editor = self.open_editor()
        preview = self.editor_capture(BACKGROUND)
        self.choose_in_dialog(bad)
        box = harness.wait_for_window(self.display, timeout=5, name=BOX_TITLE, visible_only=True)
        harness.screenshot(self.display, self.shot_path("box"), harness.geometry(self.display, box))
        self.close_box(box)
        self.assertTrue(harness.is_viewable(self.display, editor))
        harness.wait_until(lambda: self.editor_capture(BACKGROUND).data == preview.data, 5,
                           message="the preview changed")
        self.click(OK)
        self.wait_editor_gone()
        self.assertEqual(self.files()[1], self.files_before[1])
        self.assert_running()


def renamed_font(family: str, source: str = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf") -> bytes:
    """A TrueType font under a family name of the test's own: its name table replaced by one
    that gives only the family, "Regular", a full name and a PostScript name."""
    def utf16(text: str) -> bytes:
        return text.encode("utf-16-be")
    postscript = "".join(c if c.isascii() and c.isalnum() else "X" for c in family)
    names = [(1, family), (2, "Regular"), (4, family), (6, postscript)]
    records, strings = b"", b""
    for name_id, text in names:
        records += struct.pack(">HHHHHH", 3, 1, 0x409, name_id, len(utf16(text)), len(strings))
        strings += utf16(text)
    table = struct.pack(">HHH", 0, len(names), 6 + 12 * len(names)) + records + strings
    with open(source, "rb") as file:
        font = bytearray(file.read())
    font += b"\0" * (-len(font) % 4)
    tables, = struct.unpack_from(">H", font, 4)
    for index in range(tables):
        entry = 12 + 16 * index
        if font[entry:entry + 4] == b"name":
            struct.pack_into(">II", font, entry + 8, len(font), len(table))
            return bytes(font) + table
    raise ValueError(f"{source} has no name table")


class LongFontName(EditorTestCase):
    """A font whose family is longer than the record holds, known to the clock's fontconfig
    through its own data folder; the record holds its first 20 bytes, as a commit writes them."""

    font_name = "Segoe UI Variable Display"

    def prepare(self, app):
        self.fonts_home = app.path / "fonts-home"
        (self.fonts_home / "fonts").mkdir(parents=True)
        for family in ("Segoe UI Variable Display", "Segoe UI Variable Display Semibold", "Segoe UI Variable Text"):
            (self.fonts_home / "fonts" / (family.replace(" ", "") + ".ttf")).write_bytes(renamed_font(family))
        super().prepare(app)

    def start_trayface(self, app_dir, *args, **kwargs):
        env = dict(kwargs.pop("env", None) or {})
        env["XDG_DATA_HOME"] = str(self.fonts_home)
        return super().start_trayface(app_dir, *args, env=env, **kwargs)

    def test_selects_the_family_and_a_commit_and_a_restart_keep_it(self):
        self.assertEqual(self.files_before[0][:20], b"Segoe UI Variable Di")
        for run in ("as started", "after a commit and a restart"):
            with self.subTest(run):
                self.open_editor()
                self.assertGreater(self.selection_pixels(), 1000, "no entry is selected")
                before = self.app.skinfont_path.stat().st_mtime_ns
                self.type_size("12")
                self.click(OK)
                self.wait_editor_gone()  # no "Выберите шрифт!": an entry was selected
                self.assertEqual(harness.find_windows(self.display, name=BOX_TITLE, visible_only=True), [])
                self.assertNotEqual(self.app.skinfont_path.stat().st_mtime_ns, before)
                record = self.app.read_skinfont()
                self.assertEqual(record[:20], b"Segoe UI Variable Di")  # the record's layout as it was
                self.assertEqual(stored_size(record), 12)
                self.trayface.terminate()
                self.trayface = self.start_trayface(self.app)
                self.trayface.wait_for_window(class_name="trayface")
                self.wait_for_face_text(YELLOW)
                self.app.write_skinfont(record[:20] + struct.pack("<h", 9) + record[22:])


class Clicking(EditorTestCase):
    def prepare(self, app):
        super().prepare(app)
        app.write_skinfont(skin_record(self.font_name, 8, YELLOW_VALUE, False, False) + RECORD_TAIL)

    def click_up_arrow(self, times: int, gap: float):
        x, y = UP_ARROW.centre
        harness.mouse_move(self.display, self.origin.x + x, self.origin.y + y)
        harness.run_tool(self.display, "xdotool", "click", "--repeat", str(times), "--delay",
                         str(int(gap * 1000)), "1")

    def test_every_click_on_an_arrow_steps_however_fast_up_to_the_limit(self):
        self.open_editor()
        self.click_up_arrow(5, 0.15)  # pairs of them are double-clicks
        self.assertEqual(self.apply_and_read_size(), 13)
        self.click_up_arrow(2, 0.1)  # one double-click: 14, and the limit holds
        self.assertEqual(self.apply_and_read_size(), 14)
        self.assert_running()

    def test_up_and_down_in_the_size_box_step(self):
        self.open_editor()
        self.click(Rect(*SIZE_TEXT_POINT, 1, 1))
        harness.key(self.display, "Up", "Up", "Up", "Down")
        self.assertEqual(self.apply_and_read_size(), 10)
        self.assert_running()


class Typing(EditorTestCase):
    def test_a_slowly_typed_size_is_the_size_typed(self):
        self.open_editor()
        for second, size in (("0", 10), ("2", 12)):
            self.type_size("1", second, pause=1.0)
            self.assertEqual(self.apply_and_read_size(), size)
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

    def test_a_refused_ok_keeps_the_editor_open_with_its_choices(self):
        editor = self.open_editor()
        self.type_size("13")
        for refused in ("no font", "no size"):
            with self.subTest(refused):
                if refused == "no size":
                    self.click(Rect(FONT_LIST.x, FONT_LIST.y, FONT_LIST.width - 20, 20))
                    self.type_size("abc")
                self.click(OK)
                box = harness.wait_for_window(self.display, timeout=5, name=BOX_TITLE, visible_only=True)
                self.close_box(box)
                self.assertTrue(harness.is_viewable(self.display, editor))
                self.assertEqual(self.files(), self.files_before)
        # The choices are still there: a size mended, OK commits the font picked and closes.
        self.type_size("13")
        self.click(OK)
        self.wait_editor_gone()
        record = self.app.read_skinfont()
        self.assertEqual(stored_size(record), 13)
        self.assertNotEqual(record[:20], self.files_before[0][:20])
        self.assert_running()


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
