"""The real trayface.exe under Wine, docked cross-process into taskbar_fixture.exe as into the
real taskbar: its windows, the menu and its commands, the files a commit writes, the single
instance, and the per-user installer. Wine shows nothing that one process paints into another
process's window, so the docked face is checked through the Win32 window tree, not its pixels.
run.sh starts the display and the Wine prefix (under a Russian locale, ANSI code page 1251)."""

from __future__ import annotations

import html.parser
import re
import shutil
import struct
import subprocess
import time
import unittest
import zipfile
from pathlib import Path
from typing import Optional
from xml.etree import ElementTree

import wine_desktop as wd
from wine_desktop import AppDir, Fixture, Program, wait_until

FACE_ORIGIN = (6, 8)  # picScr inside the clock window
FACE_SIZE = (38, 17)
DOCKED_SIZE = (58, 28)  # 60 x 30 pixels of clock, 14 twips a pixel, plus 30 twips of width
MENU_SIZE = (146, 177)
GAP_ABOVE_POINTER = 20
MENU_LABEL_TOPS = (8, 32, 80, 104, 152)  # lblLab, 105 x 17 from x = 32
EDITOR, TASK_TIMER, HELP, ABOUT, EXIT = range(5)
OK_BUTTON = (264, 192, 75, 23)  # imgOk in the editor's client area
STARTF_USESHOWWINDOW = 0x1
SW_SHOWNORMAL = 1

# The running program's hidden window, which the installer and the uninstaller close.
END_WINDOW_CLASS = "TrayfaceInstance"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\trayface"


def set_windows_version(version: Optional[str]) -> None:
    """The Windows version Wine reports to the programs started from now on (None: its default)."""
    key = r"HKCU\Software\Wine"
    if version is None:
        command = ["reg", "delete", key, "/v", "Version", "/f"]
    else:
        command = ["reg", "add", key, "/v", "Version", "/d", version, "/f"]
    subprocess.run([wd.WINE, *command], check=version is not None, capture_output=True, timeout=60)


# A face name in Cyrillic: the font made for the test carries it as its only family name.
CYRILLIC_FACE = "Проверка"
CYRILLIC_FONT_FILE = "trayface-proverka.ttf"


def record(name_bytes: bytes, size: int, colour: int, bold: bool, italic: bool) -> bytes:
    return name_bytes.ljust(20, b" ") + struct.pack("<hIhh", size, colour, -bold, -italic)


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


def setUpModule():
    make_cyrillic_font(wd.PREFIX / "drive_c" / "windows" / "Fonts" / CYRILLIC_FONT_FILE)


class TextOfPage(html.parser.HTMLParser):
    """The first paragraph of a help page, as the browser shows its text."""

    def __init__(self):
        super().__init__()
        self.paragraph = None
        self._inside = False

    def handle_starttag(self, tag, attrs):
        if tag == "p" and self.paragraph is None:
            self._inside, self.paragraph = True, ""

    def handle_endtag(self, tag):
        if tag == "p":
            self._inside = False

    def handle_data(self, data):
        if self._inside:
            self.paragraph += data


def squeezed(text: str) -> str:
    return re.sub(r"\s+", " ", text).strip()


class WineTestCase(unittest.TestCase):
    def setUp(self):
        self.app = AppDir()
        self.addCleanup(self.app.cleanup)
        self.programs = []

    def tearDown(self):
        for program in reversed(self.programs):
            program.stop()

    def start(self, program: Program) -> Program:
        self.programs.append(program)
        return program

    def start_trayface(self, exe: Path = None) -> Program:
        # Started from the temporary folder, which is then the clock's working directory.
        return self.start(Program(exe or self.app.exe, cwd=self.app.root))

    def box_lines(self, box: wd.Window, expected: str) -> list:
        """The message box's text, once it holds expected: clicked into (Wine on a bare X server
        gives it no keyboard focus of its own), a message box copies its text with Ctrl+C: title,
        text and buttons between rules."""
        time.sleep(0.3)
        wd.click(box.client_x + 10, box.client_y + 10)

        def copied():
            wd.key("ctrl+c")
            return expected in wd.clipboard()
        wait_until(copied, 10, "the box gave no text")
        return [line.strip() for line in wd.clipboard().splitlines()]

    def assert_docked(self, fixture: Fixture, timeout: float = 30, size: tuple = DOCKED_SIZE) -> wd.Window:
        """The clock window once it shows: a child of the fixture's clock, at its corner."""
        clock = fixture.clock

        def docked():
            return next((w for w in wd.find(title="Form1", visible=True) if w.parent == clock.handle), None)
        face = wait_until(docked, timeout, f"no face inside {clock}: {wd.find(title='Form1')}", interval=0.2)
        self.assertEqual((face.x, face.y), (clock.x, clock.y))
        self.assertEqual((face.width, face.height), size)
        return face


class Docking(WineTestCase):
    def test_without_a_taskbar_clock_no_window_of_the_program_shows(self):
        trayface = self.start_trayface()
        # The window exists once the start-up has run; it then must stay hidden.
        main = wd.wait_for(title="Form1", timeout=30)
        time.sleep(2)
        self.assertTrue(trayface.running, trayface.output())
        self.assertEqual(wd.find(pid=main.pid, visible=True), [])

    def test_it_docks_into_the_clock_window_of_another_process(self):
        fixture = self.start(Fixture(self.app.root))
        trayface = self.start_trayface()
        face = self.assert_docked(fixture)
        self.assertNotEqual(face.pid, fixture.clock.pid)
        self.assertTrue(trayface.running)

    def test_a_second_start_ends_at_once_and_the_first_goes_on(self):
        fixture = self.start(Fixture(self.app.root))
        first = self.start_trayface()
        face = self.assert_docked(fixture)
        # One clock per session, whatever folder a copy is started from: the portable zip's
        # beside the installed one is the same program.
        other = AppDir()
        self.addCleanup(other.cleanup)
        for where, exe in (("the same folder", self.app.exe), ("another folder", other.exe)):
            with self.subTest(where):
                second = self.start(Program(exe, cwd=exe.parent))
                self.assertEqual(second.wait(timeout=20), 0)
                self.assertTrue(first.running)
                self.assertEqual([window.handle for window in wd.find(title="Form1")], [face.handle])


class TaskbarComesBack(WineTestCase):
    """A new taskbar announces itself with "TaskbarCreated"; the face docks into its clock."""

    def test_the_face_docks_into_each_new_taskbar(self):
        fixture = self.start(Fixture(self.app.root))
        trayface = self.start_trayface()
        face = self.assert_docked(fixture)
        for _ in range(3):
            fixture.stop()
            # Gone with its host; nothing of the program shows while there is no taskbar.
            wait_until(lambda: not wd.find(pid=face.pid, visible=True), 5, "a window stayed without a taskbar")
            fixture = self.start(Fixture(self.app.root))
            self.assert_docked(fixture, timeout=3)
            self.assertEqual(len(wd.find(title="Form1", visible=True)), 1)
        self.assertTrue(trayface.running)

    def test_started_before_the_taskbar_it_docks_once_the_taskbar_starts(self):
        # A killed clock's windows take a moment to go; they must not pass for this one's.
        wait_until(lambda: not wd.find(title="Form1"), 20, "an earlier clock stayed")
        trayface = self.start_trayface()
        main = wd.wait_for(title="Form1", timeout=30)
        self.assertEqual(wd.find(pid=main.pid, visible=True), [])
        fixture = self.start(Fixture(self.app.root))
        self.assert_docked(fixture, timeout=3)
        self.assertTrue(trayface.running)

    def test_an_announcement_while_the_taskbar_stays_changes_nothing(self):
        fixture = self.start(Fixture(self.app.root))
        self.start_trayface()
        face = self.assert_docked(fixture)
        wd.probe("taskbar-created")
        time.sleep(1)
        self.assertEqual(self.assert_docked(fixture).handle, face.handle)


class AtAScreenOf144Dpi(WineTestCase):
    """At 150 % the taskbar's clock is 90 x 45 device pixels; the face keeps the proportion that
    gives 58 x 28 in 60 x 30: 14/15 of the clock, plus two pixels of the scale on the width."""

    def test_the_face_docks_inside_the_larger_clock(self):
        wd.set_screen_dpi(144)
        self.addCleanup(wd.set_screen_dpi, None)
        fixture = self.start(Fixture(self.app.root, clock_size=(90, 45)))
        self.assertEqual((fixture.clock.width, fixture.clock.height), (90, 45))
        self.start_trayface()
        self.assert_docked(fixture, size=(87, 42))


class DockedTestCase(WineTestCase):
    """The fixture and trayface docked into it, from an application folder prepare() may change."""

    def setUp(self):
        super().setUp()
        self.prepare()
        self.temp_before = set(wd.temp_folder().iterdir())
        self.skin_before = (self.app.data("Skinfont.dat").read_bytes(), self.app.data("Skinpic.pic").read_bytes())
        self.fixture = self.start(Fixture(self.app.root))
        self.trayface = self.start_trayface()
        self.face = self.assert_docked(self.fixture)
        self.face_point = (self.face.x + FACE_ORIGIN[0] + FACE_SIZE[0] // 2,
                           self.face.y + FACE_ORIGIN[1] + FACE_SIZE[1] // 2)

    def prepare(self):
        pass

    def open_menu(self) -> wd.Window:
        wd.click(*self.face_point)
        return wd.wait_for(title="Меню", visible=True, timeout=10)

    def choose(self, index: int) -> None:
        menu = self.open_menu()
        wd.click(menu.client_x + 32 + 105 // 2, menu.client_y + MENU_LABEL_TOPS[index] + 17 // 2)


class Menu(DockedTestCase):
    def test_a_click_on_the_face_opens_the_menu_above_the_pointer(self):
        menu = self.open_menu()
        x, y = self.face_point
        self.assertEqual((menu.x, menu.y, menu.width, menu.height),
                         (x - MENU_SIZE[0], y - MENU_SIZE[1] - GAP_ABOVE_POINTER, *MENU_SIZE))
        self.assertEqual(menu.parent, 0)
        self.assertEqual(menu.pid, self.face.pid)

    def test_a_left_or_right_click_at_the_faces_far_corner_opens_the_menu(self):
        corner = (self.face.x + self.face.width - 1, self.face.y + self.face.height - 1)
        for button in (1, 3):
            with self.subTest(button=button):
                wd.click(*corner, button=button)
                menu = wd.wait_for(title="Меню", visible=True, timeout=10)
                self.assertEqual(menu.pid, self.face.pid)
                # Away to the left: the menu closes, ready for the next click.
                wd.click(5, 5)
                wait_until(lambda: not wd.find(title="Меню", visible=True), 10, "the menu stayed")

    def test_about_shows_its_two_lines(self):
        self.choose(ABOUT)
        box = wd.wait_for(title="Часы", visible=True, timeout=10)
        self.assertEqual(box.pid, self.face.pid)
        lines = self.box_lines(box, "trayface")
        self.assertEqual(lines[lines.index("trayface"):][:2], ["trayface", "v1.0"])
        self.assertIn("Часы", lines)
        wd.key("Return")
        wait_until(lambda: not wd.find(title="Часы", visible=True), 10, "the box stayed")
        self.assertTrue(self.trayface.running)

    def test_help_shows_its_start_page(self):
        self.choose(HELP)
        viewer = wd.wait_for(title="Помощь", visible=True, timeout=20)
        page = TextOfPage()
        page.feed((self.app.path / "Help" / "Index.htm").read_text(encoding="utf-8"))
        expected = squeezed(page.paragraph)
        self.assertTrue(expected)
        # Clicked into, the page's text is selected and copied as a person would.
        wd.click(viewer.client_x + viewer.width // 2, viewer.client_y + (viewer.y + viewer.height - viewer.client_y) // 2)

        def copied():
            wd.key("ctrl+a", "ctrl+c")
            return expected in squeezed(wd.clipboard())
        wait_until(copied, 10, f"the help shows no start page: {wd.clipboard()!r}")

    def test_the_task_timer_starts_from_the_folder_in_timer_txt_shown_normally(self):
        # A Cyrillic folder in the ANSI code page; probe.exe stands in for the task timer.
        folder = self.app.root / "Таймер"
        folder.mkdir()
        shutil.copy(wd.TOOLS / "probe.exe", folder / "Timer.exe")
        self.app.data("Timer.txt").write_bytes(wd.windows_path(folder).encode("cp1251"))
        self.choose(TASK_TIMER)
        report = self.app.root / "probe.started"  # in the clock's working directory
        wait_until(report.exists, 15, "the task timer did not start")
        flags_and_show, path = wait_until(lambda: report.read_text(encoding="utf-8").splitlines()[:2], 5,
                                          "the task timer wrote nothing")
        flags, show = (int(value) for value in flags_and_show.split())
        self.assertEqual(path.lower(), (wd.windows_path(folder) + "\\Timer.exe").lower())
        self.assertTrue(flags & STARTF_USESHOWWINDOW)
        self.assertEqual(show, SW_SHOWNORMAL)
        self.assertTrue(self.trayface.running)

    def test_a_relative_folder_is_the_program_folders_and_a_nul_in_the_path_starts_nothing(self):
        # probe.exe in a folder of that name beside the program, and another in the working
        # directory, where a path taken as it is would lead.
        for parent in (self.app.path, self.app.root):
            (parent / "Таймер").mkdir()
            shutil.copy(wd.TOOLS / "probe.exe", parent / "Таймер" / "Timer.exe")
        report = self.app.root / "probe.started"  # in the clock's working directory
        # The system would take the path up to the NUL: a program that is there.
        program = wd.windows_path(self.app.path / "Таймер" / "Timer.exe")
        self.app.data("Timer.txt").write_bytes(program.encode("cp1251") + b"\0")
        self.choose(TASK_TIMER)
        box = wd.wait_for(title="Часы", visible=True, timeout=10)
        time.sleep(0.3)
        wd.click(box.client_x + 10, box.client_y + 10)

        def copied():
            wd.key("ctrl+c")
            return "Timer.exe" in wd.clipboard()
        wait_until(copied, 10, "the box gave no text")
        text = wd.clipboard()
        self.assertIn("Не удалось запустить таймер задач:", text)
        self.assertIn(program + "<NUL>\\Timer.exe", text)
        wd.key("Return")
        wait_until(lambda: not wd.find(title="Часы", visible=True), 10, "the box stayed")
        self.assertFalse(report.exists(), "a program started")

        self.app.data("Timer.txt").write_bytes("Таймер".encode("cp1251"))
        self.choose(TASK_TIMER)
        wait_until(report.exists, 15, "the task timer did not start")
        path = wait_until(lambda: report.read_text(encoding="utf-8").splitlines()[1:2], 5,
                          "the task timer wrote nothing")[0]
        self.assertEqual(path.lower(), program.lower())
        self.assertTrue(self.trayface.running)

    def test_exit_ends_the_process_and_leaves_the_files_as_they_were(self):
        self.choose(HELP)
        wd.wait_for(title="Помощь", visible=True, timeout=20)
        self.choose(EXIT)
        self.assertEqual(self.trayface.wait(timeout=15), 0)
        self.assertEqual(wd.find(pid=self.face.pid), [])
        self.assertEqual((self.app.data("Skinfont.dat").read_bytes(), self.app.data("Skinpic.pic").read_bytes()),
                         self.skin_before)
        left = sorted(str(path) for path in set(wd.temp_folder().iterdir()) - self.temp_before)
        self.assertEqual(left, [], "the program left files in %TEMP%")


class Commit(DockedTestCase):
    """Under the Russian ANSI code page a Cyrillic face name goes through the editor's commit
    byte for byte."""

    def prepare(self):
        self.record = record(CYRILLIC_FACE.encode("cp1251"), 11, 0x0000FF, True, False)
        self.app.data("Skinfont.dat").write_bytes(self.record + b"tail")

    def test_ok_writes_the_record_and_the_picture(self):
        picture = self.app.data("Skinpic.pic")
        picture.write_bytes(b"")
        before = self.app.data("Skinfont.dat").stat().st_mtime_ns
        self.choose(EDITOR)
        editor = wd.wait_for(title="Редактор стилей", visible=True, timeout=20)
        time.sleep(0.5)
        wd.click(editor.client_x + OK_BUTTON[0] + OK_BUTTON[2] // 2, editor.client_y + OK_BUTTON[1] + OK_BUTTON[3] // 2)
        wait_until(lambda: self.app.data("Skinfont.dat").stat().st_mtime_ns != before, 15,
                   f"nothing was saved; windows: {wd.find(pid=self.face.pid, visible=True)}")
        self.assertEqual(self.app.data("Skinfont.dat").read_bytes(), self.record + b"tail")
        bmp = wait_until(lambda: picture.read_bytes(), 10, "no picture was saved")
        self.assertEqual(bmp[:2], b"BM")
        width, height, planes, bits = struct.unpack("<iiHH", bmp[18:30])
        self.assertEqual((width, abs(height), planes, bits), (38, 17, 1, 24))
        self.assertTrue(self.trayface.running)
        wait_until(lambda: not wd.find(title="Редактор стилей", visible=True), 10, "the editor stayed")


class FaceOnScreen(WineTestCase):
    """trayface's own start-up in a program that holds the taskbar's windows itself, so that
    Wine shows the docked face: the pixels of the face, its text and the backdrop."""

    FACE_BLUE = (13, 141, 234)
    CLOCK_COLOUR = (200, 200, 220)  # the in-process taskbar's clock background

    def start_docked(self) -> wd.Window:
        exe = self.app.path / "trayface_inprocess_taskbar.exe"
        shutil.copy(wd.BIN / exe.name, exe)
        self.start_trayface(exe)
        face = wd.wait_for(title="Form1", visible=True, timeout=30)
        self.assertEqual((face.x, face.y, face.width, face.height), (*wd.CLOCK_RECT[:2], *DOCKED_SIZE))
        return face

    def face_pixels(self, face: wd.Window) -> list:
        return wd.pixels(face.x + FACE_ORIGIN[0], face.y + FACE_ORIGIN[1], *FACE_SIZE)

    def test_the_face_shows_its_picture_and_the_time_over_the_captured_backdrop(self):
        face = self.start_docked()
        white = (255, 255, 255)  # the installed record's colour

        def printed():
            shown = self.face_pixels(face)
            return shown if sum(wd.near(p, white, 60) for p in shown) >= 10 else None
        shown = wait_until(printed, 15, "the face printed no time")
        self.assertGreater(sum(wd.near(p, self.FACE_BLUE) for p in shown), len(shown) // 2)
        # Around the face, the window shows what lay beneath it: the clock's own colour.
        corner = wd.pixels(face.x + 1, face.y + 1, 4, 4)
        self.assertTrue(all(wd.near(p, self.CLOCK_COLOUR, 8) for p in corner), corner)

    def test_a_png_jpeg_gif_or_ico_face_picture_loads_as_on_linux(self):
        # Each format the Linux build reads, so a smaller Qt build cannot lose one unnoticed.
        for kind, colour in (("png", (30, 30, 200)), ("jpg", (200, 30, 30)), ("gif", (30, 160, 60)),
                             ("ico", (200, 160, 30))):
            with self.subTest(kind):
                subprocess.run(["convert", "-size", "38x17", f"xc:rgb{colour}", f"{kind}:{self.app.data('Skinpic.pic')}"],
                               check=True, timeout=30)
                face = self.start_docked()
                wait_until(lambda: sum(wd.near(p, colour) for p in self.face_pixels(face)) > 38 * 17 // 2, 15,
                           f"the face does not show the {kind} picture")
                for program in self.programs:
                    program.stop()
                self.programs.clear()
                wait_until(lambda: not wd.find(title="Form1"), 20, "the clock did not end")


# Windows 11's taskbar has no clock window: the face is a window of its own over the clock's
# place, 88 x 48 at the bar's right end less the 5-pixel show-desktop strip on a 48-pixel bar,
# and 14/15 of that: 84 x 44.
BAR_FACE_SIZE = (84, 44)
BAR_CLOCK_LEFT = 1024 - 5 - 88
BAR_CLOCK_COLOUR = (220, 180, 60)  # the fixture's drawing of its clock
WS_EX_TOPMOST, WS_EX_TOOLWINDOW, WS_EX_APPWINDOW, WS_EX_NOACTIVATE = 0x8, 0x80, 0x40000, 0x8000000


class OverATaskbarWithoutAClockWindow(WineTestCase):
    """taskbar_fixture.exe in Windows 11's shape: Start, the search box, the task band, an empty
    notification area and the content bridge drawing the bar, in a process of its own."""

    def start_bar(self, shape: str = "bar", decoy: bool = False) -> Fixture:
        return self.start(Fixture(self.app.root, shape=shape, decoy=decoy))

    def face_over(self, fixture: Fixture, top: int, timeout: float = 2, size: tuple = BAR_FACE_SIZE,
                  left: int = BAR_CLOCK_LEFT) -> wd.Window:
        """The face once it shows over the clock's place of the fixture's bar, as the taskbar's
        own tool window."""
        def shown():
            face = next((w for w in wd.find(title="Form1", visible=True)), None)
            placed = face and (face.x, face.y, face.width, face.height) == (left, top, *size)
            return face if placed and face.owner == fixture.taskbar.handle and face.topmost else None
        face = wait_until(shown, timeout, f"no face of the taskbar's at ({left}, {top}) {size}: {wd.find(title='Form1')}",
                          interval=0.1)
        self.assertEqual(face.parent, 0)
        self.assertEqual(face.owner, fixture.taskbar.handle)
        self.assertNotEqual(face.pid, fixture.taskbar.pid)
        self.assertTrue(face.topmost)
        self.assertEqual(face.extended_style & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_APPWINDOW),
                         WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE)
        return face

    def start_trayface_waiting(self) -> Program:
        # A killed clock's windows take a moment to go; they must not pass for this one's.
        wait_until(lambda: not wd.find(title="Form1"), 20, "an earlier clock stayed")
        trayface = self.start_trayface()
        wd.wait_for(title="Form1", timeout=30)
        return trayface

    def test_the_face_shows_over_the_clocks_place_of_each_shape_of_bar_within_a_second(self):
        trayface = self.start_trayface_waiting()
        # At the bottom; in a window 24 higher than its bar, anchored to the screen's edge; at the top.
        for shape, window_top, face_top in (("bar", 720, 720), ("bar-tall", 696, 720), ("bar-top", 0, 0)):
            with self.subTest(shape):
                fixture = self.start_bar(shape)
                self.assertEqual((fixture.taskbar.y, fixture.taskbar.height),
                                 (window_top, 48 + (24 if shape == "bar-tall" else 0)))
                face = self.face_over(fixture, face_top, timeout=1)
                fixture.stop()
                wait_until(lambda: not wd.find(pid=face.pid, visible=True), 5, "a window stayed without a taskbar")
        self.assertTrue(trayface.running)

    def test_at_150_percent_a_48_pixel_bar_is_the_small_taskbar(self):
        # 32 pixels of the scale: b is three quarters of 48, the clock 132 long and 8 from the end;
        # the face 126 x 44 (84 x 29 pixels of the scale).
        wd.set_screen_dpi(144)
        self.addCleanup(wd.set_screen_dpi, None)
        fixture = self.start_bar()
        self.start_trayface()
        self.face_over(fixture, 720, timeout=30, size=(126, 44), left=1024 - 8 - 132)

    def test_a_decoy_taskbar_window_above_the_bar_is_passed_over(self):
        fixture = self.start_bar(decoy=True)
        taskbars = [w for w in wd.windows() if w.class_name == "Shell_TrayWnd" and w.pid == fixture.taskbar.pid]
        self.assertEqual(len(taskbars), 2)
        self.assertNotEqual(taskbars[0].handle, fixture.taskbar.handle, "the decoy is not the first one found")
        self.start_trayface()
        self.face_over(fixture, 720, timeout=30)

    def test_its_backdrop_is_the_bars_drawing_there_and_a_click_opens_the_menu(self):
        fixture = self.start_bar()
        self.start_trayface()
        face = self.face_over(fixture, 720, timeout=30)
        # Around the face picture, the window shows the bar's drawing of its clock.
        for corner in (wd.pixels(face.x + 1, face.y + 1, 4, 4), wd.pixels(face.x + face.width - 5, face.y + face.height - 5, 4, 4)):
            self.assertTrue(all(wd.near(p, BAR_CLOCK_COLOUR, 8) for p in corner), corner)
        shown = wd.pixels(face.x + FACE_ORIGIN[0], face.y + FACE_ORIGIN[1], *FACE_SIZE)
        self.assertGreater(sum(wd.near(p, FaceOnScreen.FACE_BLUE) for p in shown), len(shown) // 2)

        x, y = face.x + FACE_ORIGIN[0] + FACE_SIZE[0] // 2, face.y + FACE_ORIGIN[1] + FACE_SIZE[1] // 2
        wd.click(x, y)
        menu = wd.wait_for(title="Меню", visible=True, timeout=10)
        self.assertEqual((menu.x, menu.y, menu.width, menu.height),
                         (x - MENU_SIZE[0], y - MENU_SIZE[1] - GAP_ABOVE_POINTER, *MENU_SIZE))

    def test_the_face_follows_the_bar_as_it_grows_and_moves_to_the_top(self):
        fixture = self.start_bar()
        self.start_trayface()
        face = self.face_over(fixture, 720, timeout=30)
        # 68 high: b = 34, the clock 125 long and 7 from the end; the face 118 x 63.
        wd.probe("place", str(fixture.taskbar.handle), "0", "700", "1024", "68")
        moved = self.face_over(fixture, 700, size=(118, 63), left=1024 - 7 - 125)
        self.assertEqual(moved.handle, face.handle)
        wd.probe("place", str(fixture.taskbar.handle), "0", "0", "1024", "48")
        self.face_over(fixture, 0)

    def test_a_full_screen_window_of_another_process_hides_the_face_till_it_goes(self):
        fixture = self.start_bar()
        self.start_trayface()
        face = self.face_over(fixture, 720, timeout=30)
        # Wine's shell gives no full-screen notice: the probe gives it as the shell does.
        full_screen = self.start(Program(wd.TOOLS / "probe.exe", "fullscreen", "3000", "notice"))
        wait_until(lambda: wd.find(title="full screen", visible=True), 10, "no full-screen window")
        wait_until(lambda: not wd.find(title="Form1", visible=True), 2, "the face stayed over the full-screen window")
        self.assertEqual(full_screen.wait(timeout=20), 0)
        self.assertEqual(self.face_over(fixture, 720).handle, face.handle)

    def test_the_bar_brought_to_the_front_stays_below_the_face(self):
        fixture = self.start_bar()
        self.start_trayface()
        face = self.face_over(fixture, 720, timeout=30)
        wd.probe("front", str(fixture.taskbar.handle))

        def order():
            handles = [w.handle for w in wd.windows() if w.parent == 0]
            return handles.index(face.handle) < handles.index(fixture.taskbar.handle)
        self.assertTrue(order(), "the bar came above the face")
        time.sleep(0.5)
        self.assertTrue(order(), "the bar came above the face")
        self.face_over(fixture, 720)

    def test_a_new_taskbars_announcement_docks_again_and_while_the_bar_stays_changes_nothing(self):
        fixture = self.start_bar()
        self.start_trayface()
        face = self.face_over(fixture, 720, timeout=30)
        wd.probe("taskbar-created")
        time.sleep(1)
        self.assertEqual(self.face_over(fixture, 720).handle, face.handle)
        fixture.stop()
        wait_until(lambda: not wd.find(pid=face.pid, visible=True), 5, "a window stayed without a taskbar")
        self.face_over(self.start_bar("bar-top"), 0)


class NothingToDockInto(WineTestCase):
    def test_one_message_box_after_ten_seconds_and_the_clock_docks_when_a_taskbar_comes(self):
        wait_until(lambda: not wd.find(title="Form1"), 20, "an earlier clock stayed")
        trayface = self.start_trayface()
        main = wd.wait_for(title="Form1", timeout=30)
        started = time.monotonic()
        box = wd.wait_for(title="Часы", visible=True, timeout=20)
        self.assertGreaterEqual(time.monotonic() - started, 8)
        self.assertEqual(box.pid, main.pid)
        text = " ".join(self.box_lines(box, "Shell_TrayWnd"))
        self.assertIn("Часы ждут", text)
        self.assertIn("Windows.UI.Composition.DesktopWindowContentBridge", text)

        fixture = self.start(Fixture(self.app.root, shape="bar"))
        wait_until(lambda: wd.find(title="Form1", visible=True), 2, "the clock did not dock with the box open")
        # The fixture took the focus; the box gets it back as it is clicked into.
        wd.click(box.client_x + 10, box.client_y + 10)
        time.sleep(0.3)
        wd.key("Return")
        wait_until(lambda: not wd.find(title="Часы", visible=True), 10, "the box stayed")
        # Once per start: a taskbar that goes and a wait as long again say nothing more.
        fixture.stop()
        time.sleep(11)
        self.assertEqual(wd.find(title="Часы", visible=True), [])
        self.assertTrue(trayface.running)


# The shortcuts and the entry in the list of programs read as every window of the clock does.
SHORTCUT = "Часы.lnk"


class InstallerTestCase(WineTestCase):
    """The installer's tests run as on Windows 10 (Wine's prefix says Windows 7 unless told),
    each from a user without an installed copy."""

    @classmethod
    def setUpClass(cls):
        set_windows_version("win10")

    @classmethod
    def tearDownClass(cls):
        set_windows_version(None)

    def setUp(self):
        super().setUp()
        self.remove_installed_copy()
        self.addCleanup(self.remove_installed_copy)

    def remove_installed_copy(self) -> None:
        folder = self.installed()
        if folder is not None and (folder / "uninstall.exe").exists():
            wd.run(folder / "uninstall.exe", "/S", f"_?={wd.windows_path(folder)}", timeout=60)
        for window in wd.find(class_name=END_WINDOW_CLASS):
            subprocess.run([wd.WINE, "taskkill", "/F", "/PID", str(window.pid)], capture_output=True, timeout=30)
        wait_until(lambda: not wd.find(class_name=END_WINDOW_CLASS), 20, "a clock of an earlier test stayed")
        if folder is not None:
            shutil.rmtree(folder, ignore_errors=True)
        subprocess.run([wd.WINE, "reg", "delete", UNINSTALL_KEY, "/f"], capture_output=True, timeout=60)
        for shortcut in self.shortcuts():
            shortcut.unlink()

    def shortcuts(self) -> list:
        """The program's shortcuts in the user's Start menu, its Startup folder included."""
        users = wd.PREFIX / "drive_c" / "users"
        return sorted(users.glob(f"*/AppData/Roaming/Microsoft/Windows/Start Menu/**/{SHORTCUT}"))

    def startup_shortcut(self) -> Optional[Path]:
        return next((path for path in self.shortcuts() if path.parent.name.lower() == "startup"), None)

    def installed(self) -> Path:
        users = wd.PREFIX / "drive_c" / "users"
        for user in users.iterdir() if users.exists() else []:
            folder = user / "AppData" / "Local" / "Programs" / "trayface"
            if folder.exists():
                return folder
        return None

    def uninstall_entry(self) -> str:
        result = subprocess.run([wd.WINE, "reg", "query", UNINSTALL_KEY], capture_output=True, timeout=60)
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else ""

    def entry_values(self) -> dict:
        """The entry in the list of programs: name -> value as reg prints it."""
        values = {}
        for line in self.uninstall_entry().splitlines():
            fields = line.strip().split(None, 2)
            if len(fields) == 3 and fields[1].startswith("REG_"):
                values[fields[0]] = fields[2]
        return values

    def display_name(self) -> str:
        """The entry's name in the list of programs, read from an export of the key: reg's
        printout turns what is not ASCII into the console's code page."""
        exported = self.app.root / "entry.reg"
        subprocess.run([wd.WINE, "reg", "export", UNINSTALL_KEY, wd.windows_path(exported), "/y"],
                       capture_output=True, timeout=60, check=True)
        text = exported.read_bytes().decode("utf-16")
        match = re.search(r'^"DisplayName"="(.*)"\r?$', text, re.MULTILINE)
        return match.group(1) if match else ""

    def setup_exit_code(self, *args: str) -> int:
        # Not through pipes: a clock the installer starts again would hold them open.
        setup = next(wd.DIST.glob("trayface-*-setup.exe"))
        return subprocess.run([wd.WINE, str(setup), "/S", *args], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=120).returncode

    def run_setup(self, *args: str) -> None:
        self.assertEqual(self.setup_exit_code(*args), 0)

    def start_installed(self, folder: Path, fixture: Fixture) -> wd.Window:
        """The installed clock, started from its folder and docked into the fixture."""
        self.start(Program(folder / "trayface.exe", cwd=folder))
        return self.assert_docked(fixture)

    def assert_ended(self, pid: int) -> None:
        """The Windows process has ended (or is gone altogether) within ten seconds."""
        self.assertIn(wd.probe("wait-exit", str(pid), "10000").strip(), ("gone", "0"))


class Installer(InstallerTestCase):
    """setup.exe /S into the user's own programs folder, a reinstall over it, the uninstaller."""

    def test_silent_install_start_reinstall_and_uninstall(self):
        self.run_setup()
        folder = self.installed()
        self.assertIsNotNone(folder, "nothing in %LOCALAPPDATA%\\Programs\\trayface")
        for name in ("trayface.exe", "uninstall.exe", "Data/Skinfont.dat", "Data/Skinpic.pic",
                     "Data/Timer.txt", "Help/Index.htm"):
            self.assertTrue((folder / name).is_file(), name)
        self.assertIn("uninstall.exe", self.uninstall_entry())
        start_menu = list((folder.parents[2] / "Roaming" / "Microsoft" / "Windows" / "Start Menu").rglob(SHORTCUT))
        self.assertTrue(start_menu, "no Start-menu shortcut")

        fixture = self.start(Fixture(self.app.root))
        trayface = self.start_trayface(folder / "trayface.exe")
        self.assert_docked(fixture)
        trayface.stop()
        wait_until(lambda: not wd.find(title="Form1"), 20, "the installed clock did not end")

        changed = record(b"Tahoma", 12, 0x00FF00, False, True)
        (folder / "Data" / "Skinfont.dat").write_bytes(changed)
        self.run_setup()
        self.assertEqual((folder / "Data" / "Skinfont.dat").read_bytes(), changed)
        self.assertTrue((folder / "trayface.exe").is_file())

        self.assertEqual(wd.run(folder / "uninstall.exe", "/S", timeout=60), 0)
        # The uninstaller goes on from a copy of itself in the temporary folder; silent, it
        # keeps the saved style, and only that.
        wait_until(lambda: sorted(path.name for path in folder.iterdir()) == ["Data"], 60,
                   "the uninstaller left the program, or took the style")
        self.assertEqual((folder / "Data" / "Skinfont.dat").read_bytes(), changed)
        self.assertEqual(self.uninstall_entry(), "")


class InstallerWithTheClockRunning(InstallerTestCase):
    """An update or an uninstallation while the clock runs ends it first, as its "Выход" does,
    and an update starts it again; a trayface.exe that cannot be ended fails them."""

    def test_an_update_replaces_the_running_clock_and_starts_it_again(self):
        fixture = self.start(Fixture(self.app.root))
        self.run_setup()
        folder = self.installed()
        exe = folder / "trayface.exe"
        shipped = (wd.DIST / "trayface" / "trayface.exe").read_bytes()
        # Told apart from the update by bytes past its end, which Windows does not load.
        exe.write_bytes(shipped + b"the copy installed before")
        old = self.start_installed(folder, fixture)

        self.run_setup()
        self.assert_ended(old.pid)
        self.assertEqual(exe.read_bytes(), shipped)
        new = self.assert_docked(fixture)
        self.assertNotEqual(new.pid, old.pid)
        self.assertEqual(len(wd.find(class_name=END_WINDOW_CLASS)), 1)

    def test_an_uninstallation_ends_the_running_clock_and_leaves_nothing_of_it(self):
        fixture = self.start(Fixture(self.app.root))
        self.run_setup()
        folder = self.installed()
        face = self.start_installed(folder, fixture)

        self.assertEqual(wd.run(folder / "uninstall.exe", "/S", timeout=60), 0)
        wait_until(lambda: sorted(path.name for path in folder.iterdir()) == ["Data"], 60,
                   f"the uninstaller left {sorted(folder.rglob('*'))}")
        self.assert_ended(face.pid)
        self.assertEqual(wd.find(class_name=END_WINDOW_CLASS), [])
        self.assertEqual(wd.find(title="Form1"), [])
        self.assertEqual(self.uninstall_entry(), "")
        self.assertEqual(self.shortcuts(), [])

    def test_a_clock_that_does_not_end_when_asked_is_ended_and_replaced(self):
        self.run_setup()
        folder = self.installed()
        exe = folder / "trayface.exe"
        shutil.copy(wd.TOOLS / "probe.exe", exe)
        self.start(Program(exe, "deaf-window", END_WINDOW_CLASS, cwd=folder))
        deaf = wd.wait_for(class_name=END_WINDOW_CLASS, timeout=30)

        started = time.monotonic()
        self.run_setup()
        self.assertGreaterEqual(time.monotonic() - started, 4.5, "not given its five seconds")
        # Ended by force (the exit code TerminateProcess gives, when it is still to be read).
        self.assertIn(wd.probe("wait-exit", str(deaf.pid), "10000").strip(), ("gone", "1"))
        self.assertEqual(exe.read_bytes(), (wd.DIST / "trayface" / "trayface.exe").read_bytes())
        clock = wd.wait_for(class_name=END_WINDOW_CLASS, timeout=30)
        self.assertNotEqual(clock.pid, deaf.pid)

    def test_a_trayface_exe_that_cannot_be_asked_to_end_fails_the_update_and_the_removal(self):
        # A program of that name without the hidden window, as an old version would run.
        self.run_setup()
        folder = self.installed()
        exe = folder / "trayface.exe"
        shutil.copy(wd.TOOLS / "taskbar_fixture.exe", exe)
        ready = self.app.root / "impostor.ready"
        impostor = self.start(Program(exe, wd.windows_path(ready), wd.windows_path(self.app.root / "typed")))
        wait_until(ready.exists, 30, "the stand-in for an old version did not start")
        held = exe.read_bytes()

        self.assertNotEqual(self.setup_exit_code(), 0)
        self.assertEqual(exe.read_bytes(), held)
        # In place (_?=), so that its own exit code tells.
        self.assertNotEqual(wd.run(folder / "uninstall.exe", "/S", f"_?={wd.windows_path(folder)}", timeout=60), 0)
        self.assertEqual(exe.read_bytes(), held)
        self.assertIn("uninstall.exe", self.uninstall_entry())
        self.assertTrue(impostor.running)


class InstallerEntry(InstallerTestCase):
    def test_the_entry_names_publisher_size_links_and_icon(self):
        self.run_setup()
        folder = self.installed()
        values = self.entry_values()
        self.assertEqual(self.display_name(), "Часы")
        self.assertEqual(values.get("Publisher"), "trayface developers")
        self.assertEqual(values.get("DisplayVersion"), project_version())
        self.assertEqual(values.get("DisplayIcon"), installed_path(folder, "trayface.exe") + ",0")
        for name, page in (("HelpLink", "Index.htm"), ("URLInfoAbout", "About.htm")):
            self.assertEqual(values.get(name), installed_path(folder, "Help", page), name)
        # In KiB, as the list of programs shows it: the folder's files, rounded.
        size = sum(path.stat().st_size for path in folder.rglob("*") if path.is_file()) // 1024
        self.assertAlmostEqual(int(values.get("EstimatedSize", "0"), 16), size, delta=size // 20)

    def click_button(self, dialog: wd.Window, title: str) -> None:
        button = wait_until(lambda: next(iter(w for w in wd.find(title=title, class_name="Button", visible=True)
                                               if w.pid == dialog.pid), None), 20, f"no button {title}")
        wd.click(button.x + button.width // 2, button.y + button.height // 2)

    def reinstall_toggling_startup(self) -> None:
        """setup.exe as a person runs it: past the licences, "Автозапуск" clicked, installed."""
        setup = self.start(Program(next(wd.DIST.glob("trayface-*-setup.exe"))))
        caption = f"Установка: Часы {project_version()}"
        dialog = wait_until(lambda: next(iter(w for w in wd.find(class_name="#32770", visible=True)
                                              if w.title.strip() == caption), None), 30, f"no window {caption}")
        # Branded as the clock, not as the installer's maker.
        self.assertTrue(any(w.pid == dialog.pid for w in wd.find(title=f"Часы {project_version()}")),
                        [w.title for w in wd.find(visible=True) if w.pid == dialog.pid])
        self.click_button(dialog, "&Далее >")
        tree = wd.wait_for(class_name="SysTreeView32", visible=True, pid=dialog.pid, timeout=20)
        # The second item's check box, at the left of its row.
        wd.click(tree.client_x + 7, tree.client_y + 23)
        time.sleep(0.3)
        self.click_button(dialog, "&Далее >")
        self.click_button(dialog, "&Установить")
        self.click_button(dialog, "&Готово")
        self.assertEqual(setup.wait(timeout=60), 0)
        # The last page's ticked "run" starts the clock.
        wd.wait_for(class_name=END_WINDOW_CLASS, timeout=30)

    def test_unticking_startup_on_a_reinstall_removes_the_shortcut_and_updates_keep_the_choice(self):
        self.run_setup()
        self.assertIsNotNone(self.startup_shortcut(), "no Startup shortcut")
        self.reinstall_toggling_startup()
        self.assertIsNone(self.startup_shortcut())
        self.assertEqual([path.name for path in self.shortcuts()], [SHORTCUT])  # the Start menu's
        self.run_setup()
        self.assertIsNone(self.startup_shortcut(), "a silent update brought the shortcut back")
        self.reinstall_toggling_startup()
        self.assertIsNotNone(self.startup_shortcut(), "ticked again, the shortcut did not come back")
        self.run_setup()
        self.assertIsNotNone(self.startup_shortcut(), "a silent update took the shortcut away")

    def test_nostartup_installs_without_the_startup_shortcut(self):
        self.run_setup("/NOSTARTUP")
        self.assertIsNotNone(self.installed())
        self.assertIsNone(self.startup_shortcut())
        self.assertEqual([path.name for path in self.shortcuts()], [SHORTCUT])

    def press_button(self, pid: int, title: str) -> None:
        """The button of the process whose title, its "&" marks left out, is title."""
        button = wait_until(lambda: next(iter(w for w in wd.find(class_name="Button", visible=True)
                                              if w.pid == pid and w.title.replace("&", "") == title), None), 20,
                            f"no button {title} among {[w.title for w in wd.find(class_name='Button') if w.pid == pid]}")
        wd.click(button.x + button.width // 2, button.y + button.height // 2)

    def uninstall_answering(self, folder: Path, answer: str) -> None:
        """uninstall.exe as a person runs it: "Удалить", the answer to whether the style stays."""
        uninstaller = self.start(Program(folder / "uninstall.exe"))
        caption = f"Удаление: Часы {project_version()}"
        dialog = wait_until(lambda: next(iter(w for w in wd.find(class_name="#32770", visible=True)
                                              if w.title.strip() == caption), None), 30, f"no window {caption}")
        self.addCleanup(subprocess.run, [wd.WINE, "taskkill", "/F", "/PID", str(dialog.pid)], capture_output=True,
                        timeout=30)
        self.press_button(dialog.pid, "Удалить")
        question = wait_until(lambda: next(iter(w for w in wd.find(class_name="#32770", visible=True)
                                                if w.pid == dialog.pid and w.handle != dialog.handle), None), 30,
                              "the uninstaller asked nothing")
        self.press_button(question.pid, answer)
        # Its last step takes the entry away; only then does "Закрыть" end it.
        wait_until(lambda: self.uninstall_entry() == "", 60, "the uninstaller kept its entry")
        self.press_button(dialog.pid, "Закрыть")
        self.assert_ended(dialog.pid)
        uninstaller.wait(timeout=60)

    def test_the_uninstaller_asks_whether_the_style_stays(self):
        for answer, left in (("Да", ["Data"]), ("Нет", None)):
            with self.subTest(answer):
                self.run_setup("/NOSTARTUP")
                folder = self.installed()
                self.uninstall_answering(folder, answer)
                if left is None:
                    self.assertFalse(folder.exists(), sorted(folder.rglob("*")))
                else:
                    self.assertEqual(sorted(path.name for path in folder.iterdir()), left)

    def test_a_second_installer_or_uninstaller_beside_a_running_one_ends(self):
        self.run_setup("/NOSTARTUP")
        folder = self.installed()
        self.start(Program(next(wd.DIST.glob("trayface-*-setup.exe"))))
        caption = f"Установка: Часы {project_version()}"
        dialog = wait_until(lambda: next(iter(w for w in wd.find(class_name="#32770", visible=True)
                                              if w.title.strip() == caption), None), 30, f"no window {caption}")
        self.assertEqual(self.setup_exit_code(), 2)
        self.assertEqual(wd.run(folder / "uninstall.exe", "/S", f"_?={wd.windows_path(folder)}", timeout=60), 2)
        self.assertTrue((folder / "trayface.exe").is_file())
        subprocess.run([wd.WINE, "taskkill", "/F", "/PID", str(dialog.pid)], capture_output=True, timeout=30)
        wait_until(lambda: not wd.find(class_name="#32770", visible=True), 20, "the first installer stayed")

    def test_windows_before_10_version_1607_is_refused(self):
        for version in ("win81", "win7"):
            with self.subTest(version):
                set_windows_version(version)
                self.addCleanup(set_windows_version, "win10")
                self.assertNotEqual(self.setup_exit_code(), 0)
                self.assertIsNone(self.installed())
                self.assertEqual(self.uninstall_entry(), "")


def project_version() -> str:
    """The one version of the build, as the package's file names carry it."""
    zip_name = next(wd.DIST.glob("trayface-*-windows-x64.zip")).name
    return zip_name[len("trayface-"):-len("-windows-x64.zip")]


def installed_path(folder: Path, *parts: str) -> str:
    """A path in the installed folder as the installer writes it (C:\\users\\...)."""
    relative = folder.relative_to(wd.PREFIX / "drive_c")
    return "C:\\" + "\\".join((*relative.parts, *parts))


def resources(exe: Path, kind: int) -> list:
    """The raw resources of one type in a Windows executable, by wrestool (icoutils)."""
    listing = subprocess.run(["wrestool", "-l", "-t", str(kind), str(exe)], check=True, capture_output=True,
                             text=True, timeout=60).stdout
    found = []
    for name in re.findall(r"--name=(\S+)", listing):
        found.append(subprocess.run(["wrestool", "-x", "--raw", "-t", str(kind), f"--name={name}", str(exe)],
                                    check=True, capture_output=True, timeout=60).stdout)
    return found


def version_record(data: bytes) -> tuple:
    """A version resource: its fixed file and product versions, and its strings by key."""
    fixed = data.index(struct.pack("<I", 0xFEEF04BD))
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, fixed + 8)

    def parts(ms, ls):
        return ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF

    def aligned(offset):
        return (offset + 3) & ~3

    strings = {}

    def walk(offset, end):
        while offset + 6 <= end:
            length, value_length, kind = struct.unpack_from("<HHH", data, offset)
            if length == 0:
                return
            key_end = offset + 6
            while data[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = data[offset + 6:key_end].decode("utf-16-le")
            value = aligned(key_end + 2)
            value_bytes = value_length * 2 if kind == 1 else value_length
            if kind == 1 and value_length:
                strings[key] = data[value:value + value_bytes].decode("utf-16-le").rstrip("\0")
            walk(aligned(value + value_bytes), offset + length)
            offset = aligned(offset + length)

    walk(0, len(data))
    return parts(file_ms, file_ls), parts(product_ms, product_ls), strings


def icon_file_images(data: bytes) -> dict:
    """An .ico file's images: their size in pixels (256 for 0) -> bytes."""
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    assert kind == 1
    images = {}
    for index in range(count):
        width, _, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        images[width or 256] = data[offset:offset + size]
    return images


class Resources(unittest.TestCase):
    """What Windows reads from the executables themselves."""

    EXE = wd.DIST / "trayface" / "trayface.exe"
    RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24

    def version_quad(self) -> tuple:
        return tuple(int(part) for part in project_version().split(".")) + (0,)

    def test_the_program_carries_the_wristwatch_icon_in_every_size(self):
        committed = icon_file_images((Path(__file__).resolve().parents[2] / "src" / "resources" /
                                      "trayface.ico").read_bytes())
        self.assertTrue({16, 32, 48, 256} <= set(committed), sorted(committed))
        (group,) = resources(self.EXE, self.RT_GROUP_ICON)
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        sizes = sorted(group[6 + 14 * index] or 256 for index in range(count))
        self.assertEqual((kind, sizes), (1, sorted(committed)))
        self.assertEqual(sorted(resources(self.EXE, self.RT_ICON)), sorted(committed.values()))

    def test_the_version_record_gives_the_builds_one_version_and_the_product(self):
        (data,) = resources(self.EXE, self.RT_VERSION)
        file_version, product_version, strings = version_record(data)
        self.assertEqual((file_version, product_version), (self.version_quad(), self.version_quad()))
        self.assertEqual(strings.get("FileVersion"), project_version())
        self.assertEqual(strings.get("ProductVersion"), project_version())
        self.assertEqual(strings.get("ProductName"), "trayface")
        self.assertEqual(strings.get("FileDescription"), "Часы на панели задач")
        self.assertEqual(strings.get("CompanyName"), "trayface developers")
        self.assertIn("trayface developers", strings.get("LegalCopyright", ""))
        self.assertEqual(strings.get("OriginalFilename"), "trayface.exe")

    def test_the_manifest_asks_for_no_elevation_per_monitor_scaling_windows_10_and_common_controls_6(self):
        (data,) = resources(self.EXE, self.RT_MANIFEST)
        manifest = ElementTree.fromstring(data)
        attributes = [(element.tag.rsplit("}", 1)[-1], element.attrib, (element.text or "").strip())
                      for element in manifest.iter()]
        tags = {tag: (attrib, text) for tag, attrib, text in attributes}
        self.assertEqual(tags["requestedExecutionLevel"][0].get("level"), "asInvoker")
        self.assertEqual(tags["dpiAwareness"][1], "PerMonitorV2")
        self.assertIn("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
                      [attrib.get("Id") for tag, attrib, _ in attributes if tag == "supportedOS"])
        self.assertIn(("Microsoft.Windows.Common-Controls", "6.0.0.0"),
                      [(attrib.get("name"), attrib.get("version")) for tag, attrib, _ in attributes
                       if tag == "assemblyIdentity"])

    def test_the_installer_carries_the_version_and_a_dpi_aware_manifest(self):
        setup = next(wd.DIST.glob("trayface-*-setup.exe"))
        (data,) = resources(setup, self.RT_VERSION)
        file_version, product_version, strings = version_record(data)
        self.assertEqual(product_version, self.version_quad())
        self.assertEqual(strings.get("ProductVersion"), project_version())
        self.assertEqual(strings.get("CompanyName"), "trayface developers")
        (manifest,) = resources(setup, self.RT_MANIFEST)
        dpi_aware = ElementTree.fromstring(manifest).find(".//{*}dpiAware")
        self.assertIsNotNone(dpi_aware, manifest)
        self.assertEqual(dpi_aware.text.strip().lower(), "true")


class PackageDefaults(unittest.TestCase):
    """The zip and the installer's folder hold Windows defaults and the licences."""

    FOLDER = wd.DIST / "trayface"
    # Fonts every Windows 10 and 11 installation has, whatever its language.
    WINDOWS_FONTS = ("Arial", "Tahoma", "Segoe UI", "Verdana", "Times New Roman", "Courier New")
    LICENCES = ("LICENSE.txt", "Licenses/LGPL-3.txt", "Licenses/GPL-3.txt", "Licenses/Qt.txt")

    def test_the_style_record_names_a_font_windows_has(self):
        data = (self.FOLDER / "Data" / "Skinfont.dat").read_bytes()
        self.assertEqual(len(data), 30)
        self.assertIn(data[:20].decode("cp1251").strip(), self.WINDOWS_FONTS)
        # The design font of the face: Arial, 9 points, white, upright weight, italic.
        self.assertEqual(data, record(b"Arial", 9, 0xFFFFFF, False, True))

    def test_timer_txt_holds_a_windows_folder_and_no_linux_path(self):
        folder = (self.FOLDER / "Data" / "Timer.txt").read_bytes().decode("cp1251")
        self.assertRegex(folder, r"^[A-Za-z]:\\[^/\r\n]*[^\\/\r\n]$")

    def test_the_help_speaks_of_windows_only(self):
        pages = sorted((self.FOLDER / "Help").glob("*.htm"))
        self.assertTrue(pages)
        for page in pages:
            text = page.read_text(encoding="utf-8")
            with self.subTest(page.name):
                for foreign in ("/opt/", "Linux", "printf", "<!-- windows -->", "<!-- linux -->"):
                    self.assertNotIn(foreign, text)
        self.assertIn("C:\\Program Files\\TaskTimer", (self.FOLDER / "Help" / "Timer.htm").read_text(encoding="utf-8"))

    def test_the_licences_are_in_the_folder_and_the_zip_with_where_to_get_qts_source(self):
        for name in self.LICENCES:
            self.assertTrue((self.FOLDER / name).is_file(), name)
        with zipfile.ZipFile(next(wd.DIST.glob("trayface-*-windows-x64.zip"))) as archive:
            names = set(archive.namelist())
        self.assertTrue({f"trayface/{name}" for name in self.LICENCES} <= names, sorted(names))
        self.assertIn("GNU LESSER GENERAL PUBLIC LICENSE", (self.FOLDER / "Licenses" / "LGPL-3.txt").read_text())
        self.assertIn("MIT License", (self.FOLDER / "LICENSE.txt").read_text())
        notice = (self.FOLDER / "Licenses" / "Qt.txt").read_text(encoding="utf-8")
        # The program's own source of this version, to relink it with another Qt, and where
        # the notice says it is.
        relink = f"Source/trayface-{project_version()}-source.zip"
        self.assertIn(f"trayface/{relink}", names)
        self.assertIn(relink.replace("/", "\\"), notice)
        with zipfile.ZipFile(self.FOLDER / relink) as archive:
            self.assertTrue({f"trayface-{project_version()}/{name}" for name in
                             ("CMakeLists.txt", "tools/windows.sh", "src/main.cpp", "LICENSE")} <= set(archive.namelist()))
        source = subprocess.run(["dpkg-query", "-W", "-f=${source:Version}", "qt6-base-dev"],
                                capture_output=True, text=True, timeout=30).stdout.strip()
        self.assertIn(f"qt6-base, version {source}", notice)


if __name__ == "__main__":
    unittest.main()
