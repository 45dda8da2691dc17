"""The help viewer through the real binary: its window opened from the menu on the installed
start page, following links by mouse and keyboard, the back, forward and home pictures,
choosing the help again while it is open, links that are not the help's own (only the web
address reaches the desktop's opener), and Esc."""

import os
import time
import unittest
from pathlib import Path

import harness
from clockui import EDITOR, EDITOR_TITLE, HELP, HELP_TITLE, ClockTestCase
from harness import Rect

HELP_SIZE = (464, 426)
# The pictures along the top, 32 x 32 each, and the page view below them.
BACK = Rect(8, 0, 32, 32)
FORWARD = Rect(56, 0, 32, 32)
HOME = Rect(96, 0, 32, 32)
PAGE = Rect(0, 32, 464, 393)
LINK_BLUE = (0, 0, 255)  # Qt's colour for links
HEADING_BLUE = (31, 78, 140)  # the installed pages' headings
AWAY = (800, 300)  # bare screen, where the pointer raises no tooltip

STATUS = Rect(136, 0, 322, 32)  # beside the pictures: what became of a link

START_COLOUR, SECOND_COLOUR, THIRD_COLOUR = (255, 240, 200), (210, 240, 210), (240, 215, 235)


def page(colour, body: str) -> str:
    return ('<html><head><meta charset="utf-8"></head>'
            f'<body bgcolor="#{bytes(colour).hex()}"><p style="font-size: 20pt">{body}</p></body></html>')


PAGES = {
    "Index.htm": page(START_COLOUR, 'Начало: <a href="Second.htm">вторая страница</a>'),
    "Second.htm": page(SECOND_COLOUR, 'Вторая: <a href="Third.htm">третья страница</a>'),
    "Third.htm": page(THIRD_COLOUR, "Третья, без ссылок"),
}


def link_point(shot: harness.Capture):
    """A point on the first link of a page capture, just above the middle of its underline:
    the topmost row with 20 link-coloured pixels in a row (letters have shorter strokes).
    None when the page shows no link."""
    for y in range(shot.height):
        run = 0
        for x in range(shot.width + 1):
            if x < shot.width and shot.pixel(x, y) == LINK_BLUE:
                run += 1
                continue
            if run >= 20:
                return x - run // 2, y - 5
            run = 0
    return None


def dominant(shot: harness.Capture):
    return shot.colours().most_common(1)[0][0]


class HelpTestCase(ClockTestCase):
    def open_help(self) -> int:
        self.help = self.open_from_menu(HELP, HELP_TITLE)
        self.origin = harness.geometry(self.display, self.help)
        return self.help

    def area(self, rect: Rect) -> Rect:
        return Rect(self.origin.x + rect.x, self.origin.y + rect.y, rect.width, rect.height)

    def page_capture(self) -> harness.Capture:
        return harness.capture(self.display, self.area(PAGE))

    def click(self, rect: Rect):
        """Clicks the middle of a part of the window, then takes the pointer off it."""
        x, y = rect.centre
        harness.mouse_click(self.display, 1, self.origin.x + x, self.origin.y + y)
        harness.mouse_move(self.display, *AWAY)

    def follow_first_link(self):
        point = link_point(self.page_capture())
        self.assertIsNotNone(point, "the page shows no link")
        self.click(Rect(PAGE.x + point[0], PAGE.y + point[1], 1, 1))

    def wait_page(self, condition, message: str) -> harness.Capture:
        """The page view's pixels once they meet the condition."""
        def meets():
            shot = self.page_capture()
            return shot if condition(shot) else None
        return harness.wait_until(meets, 10, message=message)

    def wait_page_colour(self, colour, message: str) -> harness.Capture:
        return self.wait_page(lambda shot: dominant(shot) == colour, message)


class StartPage(HelpTestCase):
    def test_opens_from_the_menu_with_its_caption_and_size_on_the_installed_start_page(self):
        window = self.open_help()
        self.assertEqual(harness.window_name(self.display, window), HELP_TITLE)
        self.assertEqual(self.origin[2:], HELP_SIZE)
        self.assertEqual(harness.parent(self.display, window), harness.root_window(self.display))
        self.assertEqual(harness.window_pid(self.display, window), self.trayface.pid)

        # Index.htm with its style: headings in its blue, a link, on white.
        shot = self.wait_page(lambda shot: shot.count(HEADING_BLUE) > 100, "the start page did not show")
        harness.screenshot(self.display, self.shot_path("start"), self.origin)
        self.assertEqual(dominant(shot), (255, 255, 255))
        self.assertIsNotNone(link_point(shot))
        for picture in (BACK, FORWARD, HOME):
            with self.subTest(picture=picture):
                self.assertGreater(len(harness.capture(self.display, self.area(picture)).colours()), 4)
        self.assert_running()


class Browsing(HelpTestCase):
    def prepare(self, app):
        for name, text in PAGES.items():
            (app.help_dir / name).write_text(text, encoding="utf-8")

    def test_links_by_mouse_and_keyboard_back_forward_and_home(self):
        self.open_help()
        start = self.wait_page_colour(START_COLOUR, "the start page did not show")
        start.save_png(self.shot_path("start"))
        link = link_point(start)
        self.follow_first_link()
        second = self.wait_page_colour(SECOND_COLOUR, "the link did not lead to the second page")

        # Back shows the start page as before; only the followed link may keep a focus frame.
        self.click(BACK)
        back = self.wait_page_colour(START_COLOUR, "Back did not return to the start page")
        back.save_png(self.shot_path("back"))
        changed = start.difference(back)
        if changed is not None:
            self.assertTrue(changed.contains(*link), f"{changed} lies off the link at {link}")
            self.assertLess(changed.height, 40, changed)
        self.click(FORWARD)
        self.wait_page(lambda shot: shot.difference(second) is None, "Forward did not show the second page")

        # From the keyboard: Tab onto the link, Return follows it.
        harness.wait_until(lambda: harness.focused_window(self.display) == self.help, 5,
                           message="the help has no keyboard focus")
        harness.key(self.display, "Tab")
        harness.key(self.display, "Return")
        self.wait_page_colour(THIRD_COLOUR, "Tab and Return did not follow the link")

        # Home opens the start page afresh, as a new step after the third page.
        self.click(HOME)
        self.wait_page(lambda shot: shot.difference(start) is None, "Home did not show the start page")
        self.click(BACK)
        self.wait_page_colour(THIRD_COLOUR, "Back after Home did not return to the third page")
        self.assert_running()

    def test_choosing_help_again_brings_the_one_window_forward_on_the_page_it_shows(self):
        window = self.open_help()
        self.wait_page_colour(START_COLOUR, "the start page did not show")
        self.follow_first_link()
        second = self.wait_page_colour(SECOND_COLOUR, "the link did not lead to the second page")

        # The editor opens at the same place, over the help, and takes the focus.
        editor = self.open_from_menu(EDITOR, EDITOR_TITLE)
        harness.wait_until(lambda: harness.focused_window(self.display) == editor, 5,
                           message="the editor has no keyboard focus")
        self.wait_page(lambda shot: shot.difference(second) is not None, "the editor does not cover the help")

        self.assertEqual(self.open_from_menu(HELP, HELP_TITLE), window)
        harness.wait_until(lambda: harness.focused_window(self.display) == window, 5,
                           message="the help did not come forward")
        self.wait_page(lambda shot: shot.difference(second) is None, "the help does not show the second page on top")
        self.assertEqual(harness.find_windows(self.display, name=HELP_TITLE, visible_only=True), [window])
        stacking = harness.children(self.display, harness.root_window(self.display))
        self.assertGreater(stacking.index(window), stacking.index(editor))
        self.assert_running()


# A stand-in for the desktop's opener (xdg-open, which Qt asks first): it only writes down what
# it was asked to open.
RECORDING_OPENER = """#!/bin/sh
printf '%s\\n' "$*" >> "$0.log"
"""
# Each link on a line of its own, in the order Tab visits them; only the last is the web's.
LINKS = ("C:/Windows/System32/calc.exe", "file:///etc/passwd", "javascript:alert(1)", "../Data/Timer.txt",
         "https://example.org/trayface")


class OutsideLinks(HelpTestCase):
    def prepare(self, app):
        links = "".join(f'<p><a href="{href}">ссылка {number}</a></p>' for number, href in enumerate(LINKS))
        (app.help_dir / "Index.htm").write_text(page(START_COLOUR, links), encoding="utf-8")
        bin_dir = app.path / "opener"
        bin_dir.mkdir()
        self.opener = bin_dir / "xdg-open"
        self.opener.write_text(RECORDING_OPENER)
        self.opener.chmod(0o755)
        self.opened = Path(f"{self.opener}.log")

    def start_trayface(self, app_dir, *args, **kwargs):
        env = dict(kwargs.pop("env", None) or {})
        env["PATH"] = f"{self.opener.parent}{os.pathsep}{os.environ['PATH']}"
        return super().start_trayface(app_dir, *args, env=env, **kwargs)

    def status(self) -> harness.Capture:
        return harness.capture(self.display, self.area(STATUS))

    def test_only_the_web_address_reaches_the_opener_and_the_program_runs_on(self):
        window = self.open_help()
        self.wait_page_colour(START_COLOUR, "the start page did not show")
        self.assertEqual(len(self.status().colours()), 1, "the status says something before any link")
        harness.wait_until(lambda: harness.focused_window(self.display) == window, 5,
                           message="the help has no keyboard focus")
        for number, href in enumerate(LINKS[:-1]):
            with self.subTest(href=href):
                harness.key(self.display, "Tab")
                harness.key(self.display, "Return")
                harness.wait_until(lambda: len(self.status().colours()) > 4, 5,
                                   message="the status says nothing of the link refused")
                harness.screenshot(self.display, self.shot_path(f"refused-{number}"), self.origin)
                self.assertEqual(dominant(self.page_capture()), START_COLOUR, "the page changed")
                self.assertEqual(harness.find_windows(self.display, pid=self.trayface.pid, name="Часы",
                                                      visible_only=True), [], "an error box showed")
        harness.key(self.display, "Tab")
        harness.key(self.display, "Return")
        harness.wait_until(lambda: self.opened.exists() and self.opened.read_text(), 10,
                           message="the web address did not reach the opener")
        # What was refused would have arrived long before the last link.
        time.sleep(0.5)
        self.assertEqual(self.opened.read_text().splitlines(), ["https://example.org/trayface"])
        self.assertEqual(dominant(self.page_capture()), START_COLOUR)
        self.assertTrue(harness.is_viewable(self.display, window))
        self.assert_running()


class Escape(HelpTestCase):
    def test_escape_closes_the_help_and_the_menu_opens_it_again_on_the_start_page(self):
        window = self.open_help()
        self.wait_page(lambda shot: shot.count(HEADING_BLUE) > 100, "the start page did not show")
        harness.wait_until(lambda: harness.focused_window(self.display) == window, 5,
                           message="the help has no keyboard focus")
        harness.key(self.display, "Escape")
        harness.wait_until(lambda: not harness.find_windows(self.display, name=HELP_TITLE, visible_only=True), 5,
                           message="Esc did not close the help")
        self.assert_running()
        self.open_help()
        self.wait_page(lambda shot: shot.count(HEADING_BLUE) > 100, "the help did not open again")
        self.assert_running()


if __name__ == "__main__":
    unittest.main()
