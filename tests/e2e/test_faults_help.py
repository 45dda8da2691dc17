"""The help viewer over a Help folder that lacks pages: a missing start page, a page that links
to a missing page, pages that are not HTML at all, and hostile pages: nesting that hung or
crashed the text engine, a picture from /proc, a pipe. The viewer shows what it can, and the
program goes on, idle and quiet."""

from __future__ import annotations

import os
import random
import sys
import time
import unittest

import faultcase
import harness

figures, setUpModule, tearDownModule = faultcase.module_figures("faults_help")

# The viewer's page area in its window, and the back button, at 96 dpi.
PAGE_AREA = harness.Rect(0, 32, 465, 393)
BACK_BUTTON = harness.Rect(8, 0, 32, 32)
LINK_BLUE = (0, 0, 255)
TOOLTIP_WAIT = 3.0  # Qt's tooltip delay and then some
# A start page whose whole first screen is one link to a page that is not there.
LINK_PAGE = ('<html><body><p style="font-size:60px"><a href="Gone.htm">GONE GONE GONE GONE<br>'
             'GONE GONE GONE GONE<br>GONE GONE GONE GONE</a></p></body></html>')


def pipe_as_start_page(app: harness.AppDir) -> None:
    """A named pipe with no writer blocks whoever opens it for reading."""
    app.remove("Help/Index.htm")
    os.mkfifo(app.help_dir / "Index.htm")


def start_page_linked_to_pipe(app: harness.AppDir) -> None:
    app.remove("Help/Index.htm")
    os.mkfifo(app.path / "fifo")
    os.symlink(app.path / "fifo", app.help_dir / "Index.htm")


class HelpViewer(faultcase.FaultTestCase, faultcase.UiPaths):
    figures = figures

    def open_help(self, app: harness.AppDir) -> tuple:
        taskbar = self.start_taskbar()
        trayface = self.launch(app)
        outcome = self.outcome(trayface, taskbar)
        self.assertEqual(outcome.kind, "docked", trayface.stderr_text())
        self.expect_idle(trayface, 0.5)
        self.choose_from_menu(outcome.window, faultcase.HELP)
        viewer = harness.wait_for_window(self.display, timeout=10, name=faultcase.HELP_TITLE, visible_only=True)
        self.expect_idle(trayface, 1.0)
        return trayface, viewer

    def page(self, viewer: int) -> harness.Capture:
        rect = harness.geometry(self.display, viewer)
        return harness.capture(self.display, harness.Rect(rect.x + PAGE_AREA.x, rect.y + PAGE_AREA.y,
                                                          PAGE_AREA.width, PAGE_AREA.height))

    def expect_goes_on(self, trayface: harness.Trayface, viewer: int,
                       stderr_limit: int = faultcase.STDERR_LINE_LIMIT) -> None:
        self.expect_idle(trayface, 1.0)
        self.assertTrue(harness.is_viewable(self.display, viewer))
        self.expect_quiet(trayface, stderr_limit)

    def test_a_start_page_that_is_missing_or_no_page_shows_the_viewer_and_the_program_goes_on(self):
        # Random bytes shown as text reach scripts no installed font can shape; Qt notes that
        # once for each font (and size) it falls back to while laying the page out, a burst
        # bounded by the fonts there are. A note while idle would fail expect_idle.
        garbage_notes = 400
        cases = [
            ("Index.htm missing", lambda app: app.remove("Help/Index.htm")),
            ("no Help folder", lambda app: app.remove("Help")),
            ("Index.htm a folder", lambda app: (app.remove("Help/Index.htm"), (app.help_dir / "Index.htm").mkdir())),
            ("Index.htm empty", lambda app: (app.help_dir / "Index.htm").write_bytes(b"")),
            ("Index.htm random bytes", lambda app: (app.help_dir / "Index.htm").write_bytes(
                random.Random(2).randbytes(64 * 1024)), garbage_notes),
            ("Index.htm with an image that is not there", lambda app: (app.help_dir / "Index.htm").write_bytes(
                b'<html><body><img src="gone.png"><img src="../Data/Skinfont.dat"></body></html>')),
        ]
        for what, prepare, *stderr_limit in cases:
            with self.case(what):
                app = self.make_app_dir()
                prepare(app)
                trayface, viewer = self.open_help(app)
                self.expect_goes_on(trayface, viewer, *stderr_limit)

    def test_a_link_to_a_missing_page_leads_to_a_note_and_back_again(self):
        with self.case("a link to a missing page"):
            app = self.make_app_dir()
            (app.help_dir / "Index.htm").write_text(LINK_PAGE, encoding="utf-8")
            trayface, viewer = self.open_help(app)
            self.assertGreater(self.link_pixels(viewer), 1000, "the start page shows no link")
            rect = harness.geometry(self.display, viewer)
            faultcase.click(self.display, rect.x + PAGE_AREA.x + 60, rect.y + PAGE_AREA.y + 40)
            harness.wait_until(lambda: self.link_pixels(viewer) == 0, 5, message="the link led nowhere")
            self.expect_goes_on(trayface, viewer)
            faultcase.click(self.display, rect.x + BACK_BUTTON.centre[0], rect.y + BACK_BUTTON.centre[1])
            harness.wait_until(lambda: self.link_pixels(viewer) > 1000, 5,
                               message="back did not return to the start page")
            self.expect_goes_on(trayface, viewer)

    def test_hostile_pages_open_the_viewer_at_once_and_the_menu_and_tick_go_on(self):
        tables = "<table><tr><td>"
        text = '<p style="font-size:40px">PAGE</p>'
        cases = [
            # 25 levels spun the UI thread for over a minute, 3,000 overflowed its stack,
            # 20,000 nested lists froze it for 43 s.
            ("25 nested tables", lambda app: self.write_start_page(app, tables * 25 + "x")),
            ("3,000 nested tables", lambda app: self.write_start_page(app, tables * 3000 + "x")),
            ("20,000 nested lists", lambda app: self.write_start_page(app, "<ul><li>" * 20000 + "x")),
            # Reading it whole allocated without bound.
            ("an image from /proc", lambda app: self.write_start_page(
                app, text + '<img src="/proc/self/pagemap"><img src="../../../../../../proc/self/pagemap">')),
            ("a start page linked to a pipe", start_page_linked_to_pipe),
            ("a pipe as the start page", pipe_as_start_page),
        ]
        for what, prepare in cases:
            with self.case(what):
                app = self.make_app_dir()
                prepare(app)
                taskbar = self.start_taskbar()
                trayface = self.launch(app)
                outcome = self.outcome(trayface, taskbar)
                self.assertEqual(outcome.kind, "docked", trayface.stderr_text())
                self.expect_idle(trayface, 0.5)

                chosen = time.monotonic()
                self.choose_from_menu(outcome.window, faultcase.HELP)
                viewer = harness.wait_for_window(self.display, timeout=10, name=faultcase.HELP_TITLE,
                                                 visible_only=True)
                # It takes milliseconds: the bound only tells a slow machine from a hang.
                shown = self.wait_page_drawn(viewer)
                print(f"{what}: the help shows {shown - chosen:.3f} s after the command", file=sys.stderr)
                self.assertLess(shown - chosen, 10)
                self.expect_goes_on(trayface, viewer)
                self.expect_tick(trayface, outcome.window)
                # The menu still opens over the face and its help command reaches the same window.
                self.choose_from_menu(outcome.window, faultcase.HELP)
                self.assertEqual(harness.wait_for_window(self.display, timeout=5, name=faultcase.HELP_TITLE,
                                                         visible_only=True), viewer)
                self.expect_goes_on(trayface, viewer)

    def write_start_page(self, app: harness.AppDir, body: str) -> None:
        (app.help_dir / "Index.htm").write_text(f'<html><head><meta charset="utf-8"></head><body>{body}</body></html>',
                                                encoding="utf-8")

    def wait_page_drawn(self, viewer: int) -> float:
        """When the page area first shows anything but its empty white."""
        def drawn():
            return time.monotonic() if len(self.page(viewer).colours()) > 1 else None
        return harness.wait_until(drawn, 10, interval=0.01, message="the page area stayed empty")

    def expect_tick(self, trayface: harness.Trayface, face_window: int) -> None:
        """The tooltip over the face follows the seconds: the clock's tick goes on."""
        harness.mouse_move(self.display, *self.face_centre(face_window))
        root = harness.root_window(self.display)

        def tooltip():
            tips = [window for window in harness.find_windows(self.display, pid=trayface.pid,
                                                                         visible_only=True)
                               if harness.parent(self.display, window) == root
                               and harness.window_name(self.display, window) != faultcase.HELP_TITLE]
            return tips[0] if tips else None
        tip = harness.wait_until(tooltip, TOOLTIP_WAIT, message="no tooltip over the face")
        area = harness.geometry(self.display, tip)
        first = harness.capture(self.display, area)
        harness.wait_until(lambda: harness.capture(self.display, area).difference(first) is not None, 2.5,
                           message="the tooltip did not follow the seconds")
        harness.mouse_move(self.display, 800, 500)

    def link_pixels(self, viewer: int) -> int:
        """How many pixels of the page show the blue of a link."""
        return self.page(viewer).count(LINK_BLUE, tolerance=60)


if __name__ == "__main__":
    unittest.main()
