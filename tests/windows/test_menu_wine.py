"""The docked face's menu under Wine and its commands: where it opens, About, Help, the task timer
started from the folder in Timer.txt, and Exit."""

from __future__ import annotations

import html.parser
import re
import shutil
import time
import unittest

import wine_desktop as wd
from wine_cases import ABOUT, DockedTestCase, EXIT, GAP_ABOVE_POINTER, HELP, MENU_SIZE, TASK_TIMER
from wine_desktop import wait_until


STARTF_USESHOWWINDOW = 0x1
SW_SHOWNORMAL = 1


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
        (self.app.data_dir / "Timer.txt").write_bytes(wd.windows_path(folder).encode("cp1251"))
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
        (self.app.data_dir / "Timer.txt").write_bytes(program.encode("cp1251") + b"\0")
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

        (self.app.data_dir / "Timer.txt").write_bytes("Таймер".encode("cp1251"))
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
        self.assertEqual((self.app.skinfont_path.read_bytes(), self.app.skinpic_path.read_bytes()),
                         self.skin_before)
        left = sorted(str(path) for path in set(wd.temp_folder().iterdir()) - self.temp_before)
        self.assertEqual(left, [], "the program left files in %TEMP%")


if __name__ == "__main__":
    unittest.main()
