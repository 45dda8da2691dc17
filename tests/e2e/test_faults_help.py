"""The help viewer over a Help folder that lacks pages: a missing start page, a page that links
to a missing page, pages that are not HTML at all. The viewer shows what it can, and the
program goes on, idle and quiet."""

from __future__ import annotations

import random
import unittest

import faultcase
import harness

figures, setUpModule, tearDownModule = faultcase.module_figures("faults_help")

# The viewer's page area in its window, and the back button, at 96 dpi.
PAGE_AREA = harness.Rect(0, 32, 465, 393)
BACK_BUTTON = harness.Rect(8, 0, 32, 32)
LINK_BLUE = (0, 0, 255)
# A start page whose whole first screen is one link to a page that is not there.
LINK_PAGE = ('<html><body><p style="font-size:60px"><a href="Gone.htm">GONE GONE GONE GONE<br>'
             'GONE GONE GONE GONE<br>GONE GONE GONE GONE</a></p></body></html>')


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

    def link_pixels(self, viewer: int) -> int:
        """How many pixels of the page show the blue of a link."""
        return self.page(viewer).count(LINK_BLUE, tolerance=60)


if __name__ == "__main__":
    unittest.main()
