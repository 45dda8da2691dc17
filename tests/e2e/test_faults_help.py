"""The help viewer over a Help folder that lacks pages: a missing start page, a page that links
to a missing page, pages that are not HTML at all, and hostile pages: nesting that hung or
crashed the text engine, a picture from /proc, a pipe. The viewer shows what it can, and the
program goes on, idle and quiet."""

from __future__ import annotations

import os
import random
import struct
import sys
import time
import unittest
import zlib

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


def solid_png(width: int, height: int) -> bytes:
    """A red PNG: a few kilobytes that decode to width x height pixels."""
    row = b"\x00" + b"\xff\x00\x00" * width
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height, 1)) + chunk(b"IEND", b""))


def lying_gif(side: int) -> bytes:
    """35 bytes: one 1 x 1 frame, which the header's size is, on a screen of side x side."""
    return (b"GIF89a" + struct.pack("<HH", side, side) + b"\x80\x00\x00\x00\x00\x00\xff\x00\x00"
            + b"," + struct.pack("<HHHH", 0, 0, 1, 1) + b"\x00\x02\x02\x4c\x01\x00;")


def lying_icon(png: bytes) -> bytes:
    """An icon whose one entry says 1 x 1 around a larger PNG."""
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 1, 1, 0, 0, 1, 32, len(png), 22) + png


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
            self.expect_opens_at_once(what, prepare)

    def test_pages_the_engine_reads_otherwise_than_a_second_reading_open_the_viewer_at_once(self):
        def nested(open_tag: str) -> str:
            return (open_tag + "<tr><td>") * 25 + "x"

        def utf16_page(app: harness.AppDir) -> None:
            page = f'<html><body>{nested("<table>")}</body></html>'
            (app.help_dir / "Index.htm").write_bytes(b"\xff\xfe" + page.encode("utf-16-le"))

        cases = [
            # 25 tables the engine builds froze the clock for about 230 s; each spelling hid them.
            ("space before the tag name", lambda app: self.write_start_page(app, nested("< table>"))),
            ("a character reference in the tag name", lambda app: self.write_start_page(app, nested("<t&#97;ble>"))),
            ("a stray quote in an attribute", lambda app: self.write_start_page(
                app, '<p title=a"b>' + nested("<table>"))),
            ("a page in UTF-16 with a byte-order mark", utf16_page),
            # Parsed by the engine as markup: 36 s and 129 MB.
            ("100,000 nested elements in the title", lambda app: (app.help_dir / "Index.htm").write_text(
                "<html><head><title>" + "<b>" * 100000 + "</title></head><body>x</body></html>", encoding="utf-8")),
            # Each sheet matched against all before it: 1,000 took 19.6 s.
            ("1,000 style sheets", self.many_style_sheets),
            # Laid out in a time that grows with the square of its length: 38 s.
            ("a word of 950,000 letters", lambda app: self.write_start_page(app, "a" * 950000)),
        ]
        for what, prepare in cases:
            self.expect_opens_at_once(what, prepare)

    def test_pictures_the_viewer_refuses_are_loaded_by_no_one(self):
        def outside_pictures(app: harness.AppDir) -> None:
            # Where the engine loaded them by itself: by absolute and by relative path, and a
            # pipe that blocked the clock for good.
            (app.path / "red.png").write_bytes(solid_png(200, 100))
            os.mkfifo(app.path / "fifo")
            up = "../" * 12
            self.write_start_page(app, "".join(
                f'<img src="{src}">' for src in (app.path / "red.png", up + str(app.path / "red.png")[1:],
                                                 app.path / "fifo", up + str(app.path / "fifo")[1:])))

        def huge_pictures(app: harness.AppDir) -> None:
            # Six refused by their size were decoded anyway: 776 MB, 17 s. A 35-byte GIF whose
            # header says 1 x 1 decodes to 5,700 x 5,700; named 40 times it took 5 GB.
            (app.help_dir / "huge.png").write_bytes(solid_png(5700, 5700))
            (app.help_dir / "g.gif").write_bytes(lying_gif(5700))
            (app.help_dir / "i.ico").write_bytes(lying_icon(solid_png(3000, 3000)))
            self.write_start_page(app, "".join(f'<img src="huge.png?{n}">' for n in range(6))
                                  + "".join(f'<img src="g.gif?{n}"><img src="i.ico?{n}">' for n in range(40)))

        def no_red(viewer: int) -> None:
            self.assertEqual(self.page(viewer).count((255, 0, 0), tolerance=40), 0, "a refused picture is shown")

        for what, prepare in [("pictures outside the help", outside_pictures),
                              ("pictures larger than their headers", huge_pictures)]:
            self.expect_opens_at_once(what, prepare, no_red)

    def many_style_sheets(self, app: harness.AppDir) -> None:
        (app.help_dir / "a.css").write_text("p { color: #123456 }\n", encoding="utf-8")
        self.write_start_page(app, "".join(f'<link rel="stylesheet" href="a.css?{n}">' for n in range(1000))
                              + '<p style="font-size:40px">PAGE</p>')

    def expect_opens_at_once(self, what: str, prepare, check=None) -> None:
        """Opens the help on the prepared start page: it shows with its note or page at once
        (check, if given, looks at the viewer then), and the clock's tick and menu go on."""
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
            # It takes well under a second: the bound only tells a slow machine from a hang.
            shown = self.wait_page_drawn(viewer)
            print(f"{what}: the help shows {shown - chosen:.3f} s after the command", file=sys.stderr)
            self.assertLess(shown - chosen, 10)
            if check is not None:
                check(viewer)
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
