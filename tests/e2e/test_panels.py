"""The face on real Linux panels: where there is no taskbar clock it docks into MATE's clock,
or else as an icon into the panel's system tray, at the size the tray grants, showing its
picture and text; it follows the tray when the panel restarts, never left on the desktop."""

from __future__ import annotations

import os
import signal
import time
import unittest

import harness
import panels
from clockui import FACE_BLUE, MENU_TITLE, below_the_time, face_picture, skin_record

MAIN_TITLE = "Form1"
DOCK_TIMEOUT = 10.0


class FaceInPanel(panels.PanelTestCase):
    panel_class: type = None
    options: dict = {}
    trayface_env: dict = {}
    granted: tuple = None  # the size the tray gives the face
    time_lines: int = 1    # the hours over the minutes in a square slot smaller than the design

    def setUp(self):
        self.panel = self.start_panel(self.panel_class, **self.options)
        self.app = self.make_app_dir()
        self.trayface = self.start_trayface(self.app, env=self.trayface_env)

    def faces(self, visible_only: bool = True) -> list:
        return [window for window in harness.find_windows(self.display, pid=self.trayface.pid,
                                                          visible_only=visible_only)
                if harness.window_name(self.display, window) == MAIN_TITLE]

    def wait_docked(self) -> int:
        """The face's window, viewable inside the panel, once its size has stayed the same."""
        root = harness.root_window(self.display)
        last = None

        def docked():
            nonlocal last
            for window in self.faces():
                if harness.parent(self.display, window) != root:
                    rect = harness.geometry(self.display, window)
                    if rect == last:
                        return window
                    last = rect
            return None
        return harness.wait_until(docked, DOCK_TIMEOUT, interval=0.2,
                                  message=f"the face did not dock\nstderr:\n{self.trayface.stderr_text()}")

    def picture_area(self, rect: harness.Rect) -> harness.Rect:
        """Where the face's picture lies in the icon, in device pixels."""
        scale = float(self.trayface_env.get("QT_SCALE_FACTOR", 1))
        picture = face_picture(round(rect.width / scale), round(rect.height / scale))
        return harness.Rect(*(round(value * scale) for value in picture))

    def assert_face_shown(self, window: int) -> harness.Capture:
        """The picture at its place in the icon, and the time's text over it."""
        rect = harness.geometry(self.display, window)
        self.assertEqual((rect.width, rect.height), self.granted)
        def with_picture():
            capture = harness.capture_window(self.display, window)
            return capture if capture.count(FACE_BLUE, tolerance=40) > 0 else None
        capture = harness.wait_until(with_picture, 5, message="no face picture in the icon")
        self.assertEqual(capture.bounding_box(FACE_BLUE, 60), self.picture_area(rect))
        # The text comes with the first tick: white over the blue picture.
        harness.wait_until(lambda: harness.capture_window(self.display, window).count((255, 255, 255), 60) >= 10, 5,
                           message="no text on the face")
        path = self.app.path / f"{type(self).__name__}.png"
        harness.screenshot(self.display, path, self.panel.rect)
        self.assert_time_inside(window)
        return capture

    def assert_time_inside(self, window: int) -> None:
        """The whole time inside the picture: its text's rows in as many bands as it has lines,
        none of them cut at the picture's edges, which in a slot smaller than the design are
        the slot's."""
        rect = harness.geometry(self.display, window)
        picture = self.picture_area(rect)
        area = harness.Rect(rect.x + picture.x, rect.y + picture.y, picture.width, picture.height)
        # White text over the blue picture, antialiased: ink where red comes up. Counted so, not
        # by pure white, which the thin strokes of small digits ("08" in a 22-pixel icon) lack.
        inked = lambda pixel: pixel[0] >= 110
        shot = harness.wait_until(
            lambda: (lambda c: c if sum(map(inked, c)) >= 10 else None)(harness.capture(self.display, area)),
            5, message="no text on the face")
        white = lambda x, y: inked(shot.pixel(x, y))
        rows = [any(white(x, y) for x in range(area.width)) for y in range(area.height)]
        # A band of text rows; a single row between two (a thin stroke's faint row) joins them.
        bands = sum(1 for y in range(area.height)
                    if rows[y] and not (y >= 1 and rows[y - 1]) and not (y >= 2 and rows[y - 2]))
        self.assertEqual(bands, self.time_lines, f"text rows {rows}")
        self.assertFalse(rows[-1], "the time is cut at the bottom")
        self.assertFalse(any(white(area.width - 1, y) for y in range(area.height)), "the time is cut at the right")
        if self.time_lines == 1:
            # The hours and the minutes: text in the left and in the right half.
            columns = [any(white(x, y) for y in range(area.height)) for x in range(area.width)]
            self.assertTrue(any(columns[: area.width // 2]) and any(columns[area.width // 2:]), f"text columns {columns}")

    def assert_no_stray_window(self, seconds: float) -> None:
        """For a while, no window of ours shows on the desktop outside a panel."""
        root = harness.root_window(self.display)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            stray = [window for window in self.faces() if harness.parent(self.display, window) == root]
            self.assertEqual(stray, [], "a face window left on the desktop")
            time.sleep(0.05)

    def test_docks_at_the_granted_size_with_picture_and_text(self):
        window = self.wait_docked()
        self.assert_face_shown(window)
        panel = self.panel.rect
        placed = harness.geometry(self.display, window)
        self.assertTrue(panel.contains(placed.x, placed.y) and panel.contains(placed.right - 1, placed.bottom - 1))
        self.assertEqual(self.trayface.stderr_text(), "")

    def test_restarted_panel_gets_the_face_back(self):
        self.wait_docked()
        self.panel.stop()  # a clean end: xfce4-panel and MATE ask their icons to close
        self.assert_no_stray_window(1.0)
        self.assertTrue(self.trayface.running, self.trayface.stderr_text())
        self.panel.start()
        window = self.wait_docked()
        self.assert_face_shown(window)
        self.assertTrue(self.trayface.running)


class Trayer(FaceInPanel):
    panel_class = panels.Trayer
    granted = (58, 28)

    def test_a_click_opens_the_menu_at_the_face(self):
        window = self.wait_docked()
        rect = harness.geometry(self.display, window)
        harness.mouse_click(self.display, x=rect.x + 10, y=rect.y + 12)
        menu = harness.wait_for_window(self.display, name=MENU_TITLE, visible_only=True, timeout=5)
        placed = harness.geometry(self.display, menu)
        self.assertLess(abs(placed.x - (rect.x + 10)), 200)
        self.assertLessEqual(placed.y, rect.y + 12)
        # The tray lies at the screen's left edge: the menu is moved onto the screen, whole.
        self.assertLess(rect.x, placed.width)
        self.assertGreaterEqual(placed.x, 0)
        self.assertLessEqual(placed.right, self.display.width)

    def test_a_left_or_right_click_at_the_faces_far_corner_opens_the_menu(self):
        window = self.wait_docked()
        rect = harness.geometry(self.display, window)
        for button in (1, 3):
            with self.subTest(button=button):
                harness.mouse_click(self.display, button, x=rect.right - 1, y=rect.bottom - 1)
                menu = harness.wait_for_window(self.display, name=MENU_TITLE, visible_only=True, timeout=5)
                # Away to the left of it: the menu closes, ready for the next click.
                harness.mouse_move(self.display, 900, 100)
                harness.wait_until(lambda: not harness.find_windows(self.display, name=MENU_TITLE, visible_only=True),
                                   5, message="the menu stayed open")
                self.assertTrue(menu)

    def test_killed_and_started_again_the_face_comes_back(self):
        self.wait_docked()
        self.panel.kill()
        self.assert_no_stray_window(1.0)
        self.panel.start()
        self.assert_face_shown(self.wait_docked())


class XfceRectangularIcons(FaceInPanel):
    panel_class = panels.XfcePanel
    granted = (58, 28)


class TrayerAtItsDefaultHeight(FaceInPanel):
    """trayer's own height of 26: a slot one row short of the picture's place, which moves up."""
    panel_class = panels.Trayer
    options = {"height": 26}
    granted = (58, 24)


class TrayerAt200(FaceInPanel):
    """A 28-pixel tray at 200 %: 58 x 14 logical pixels, the time on one line fitted in."""
    panel_class = panels.Trayer
    trayface_env = {"QT_SCALE_FACTOR": "2"}
    granted = (116, 28)


# In the slots smaller than the design the picture fills the icon, the time fitted inside.
class XfceSquareIcons(FaceInPanel):
    panel_class = panels.XfcePanel
    options = {"square_icons": True}
    granted = (28, 28)
    time_lines = 2


class XfceDefaultLayout(FaceInPanel):
    """Debian's default layout of xfce4-panel: size 26, square icons."""
    panel_class = panels.XfcePanel
    options = {"size": 26, "icon_size": 22, "square_icons": True}
    granted = (22, 22)
    time_lines = 2


class Tint2(FaceInPanel):
    panel_class = panels.Tint2
    granted = (22, 22)
    time_lines = 2


class LxPanel(FaceInPanel):
    panel_class = panels.LxPanel
    granted = (24, 24)
    time_lines = 2


class MatePanel(panels.PanelTestCase):
    """MATE's clock applet hosts the face as a taskbar clock does."""

    def docked_window(self, trayface: harness.Trayface, clock: int, timeout: float = DOCK_TIMEOUT) -> int:
        def docked():
            for window in harness.find_windows(self.display, pid=trayface.pid, visible_only=True):
                if harness.parent(self.display, window) == clock:
                    return window
            return None
        return harness.wait_until(docked, timeout, interval=0.02, message=trayface.stderr_text())

    def assert_picture_shown(self, window: int) -> None:
        """The face picture at its place in the applet's slot, read where no digit falls."""
        rect = harness.geometry(self.display, window)
        x, y = below_the_time(face_picture(rect.width, rect.height))
        shown = harness.capture_window(self.display, window).pixel(x, y)
        self.assertTrue(harness.colours_close(shown, FACE_BLUE, 60), (x, y, shown))

    def assert_backdrop_is_the_panels(self, panel, window: int) -> None:
        """Around the face picture, the backdrop is the panel's background: no text of the
        applet's, no black or foreign band. The panel is flat along each row: the column just
        left of the applet tells its colour."""
        rect = harness.geometry(self.display, window)
        beside = harness.capture(self.display, harness.Rect(rect.x - 1, rect.y, 1, rect.height))
        shot = harness.capture(self.display, rect)
        # The design scaled to the applet's height, in its middle.
        picture = face_picture(rect.width, rect.height)
        self.assertEqual(shot.bounding_box(FACE_BLUE, 60), picture)
        wrong = [(x, y, shot.pixel(x, y)) for y in range(rect.height) for x in range(rect.width)
                 if not picture.contains(x, y) and not harness.colours_close(shot.pixel(x, y), beside.pixel(0, y), 10)]
        self.assertEqual(wrong[:5], [], f"{len(wrong)} pixels around the face are not the panel's")

    def test_the_face_covers_the_clock_applet(self):
        panel = self.start_panel(panels.MatePanel, size=28)
        clock_rect = harness.geometry(self.display, panel.clock_window)
        before = harness.capture(self.display, clock_rect)
        beside = harness.capture(self.display, harness.Rect(clock_rect.x - 1, clock_rect.y, 1, clock_rect.height))
        app = self.make_app_dir()
        trayface = self.start_trayface(app)
        clock = panel.clock_window
        window = self.docked_window(trayface, clock)
        clock_rect = harness.geometry(self.display, clock)
        rect = harness.geometry(self.display, window)
        self.assertEqual((rect.x, rect.y), (clock_rect.x, clock_rect.y))
        self.assertEqual((rect.width, rect.height),
                         ((clock_rect.width * 14 + 30) // 15, clock_rect.height * 14 // 15))
        picture = face_picture(rect.width, rect.height)
        harness.wait_until(lambda: harness.capture_window(self.display, window).bounding_box(FACE_BLUE, 60) == picture,
                           5, message="the face picture is not in the applet's middle")
        harness.screenshot(self.display, app.path / "mate.png", panel.rect)
        # The applet printed its date and time where the backdrop now shows its background alone.
        text = [(x, y) for y in range(rect.height) for x in range(rect.width)
                if not (picture.x - 2 <= x < picture.right + 2)
                and not harness.colours_close(before.pixel(x, y), beside.pixel(0, y), 60)]
        self.assertGreater(len(text), 50, "the applet showed no text beside the face")
        self.assert_backdrop_is_the_panels(panel, window)

    def test_started_before_the_panel_it_docks_into_the_new_clock(self):
        app = self.make_app_dir()
        trayface = self.start_trayface(app)
        harness.wait_until(lambda: "waiting" in trayface.stderr_text(), 5, message=trayface.stderr_text())
        panel = self.start_panel(panels.MatePanel)
        # The panel's tray comes before its clock, deep inside the panel: the face moves on to
        # the clock, which it prefers.
        window = self.docked_window(trayface, panel.clock_window, timeout=5)
        time.sleep(1)
        faces = harness.find_windows(self.display, pid=trayface.pid, visible_only=True)
        self.assertEqual([harness.parent(self.display, face) for face in faces
                          if harness.window_name(self.display, face) == MAIN_TITLE], [panel.clock_window])
        self.assert_picture_shown(window)
        self.assert_backdrop_is_the_panels(panel, window)

    def test_each_panels_clock_gets_a_face_and_one_goes_with_its_clock(self):
        panel = self.start_panel(panels.MatePanel, size=28, clocks=2)
        self.assertEqual(len(panel.clock_windows), 2, panel.clock_windows)
        app = self.make_app_dir()
        trayface = self.start_trayface(app)
        faces = [self.docked_window(trayface, clock) for clock in panel.clock_windows]
        self.assertNotEqual(faces[0], faces[1])
        for clock, window in zip(panel.clock_windows, faces):
            clock_rect = harness.geometry(self.display, clock)
            rect = harness.geometry(self.display, window)
            self.assertEqual((rect.x, rect.y), (clock_rect.x, clock_rect.y))
            self.assertEqual((rect.width, rect.height),
                             ((clock_rect.width * 14 + 30) // 15, clock_rect.height * 14 // 15))
            self.assert_picture_shown(window)
            self.assert_backdrop_is_the_panels(panel, window)
        harness.screenshot(self.display, app.path / "two-mate-panels.png")

        # The bottom panel's clock taken off: its face goes at once, the top one's stays.
        panel.remove_clock("bottom")
        harness.wait_until(lambda: not harness.window_exists(self.display, faces[1]), 10,
                           message="the face outlived its clock")
        self.assertEqual(self.docked_window(trayface, panel.clock_windows[0], timeout=1), faces[0])
        shown = [window for window in harness.find_windows(self.display, pid=trayface.pid, visible_only=True)
                 if harness.window_name(self.display, window) == MAIN_TITLE]
        self.assertEqual(shown, [faces[0]])
        self.assertTrue(trayface.running)

    def top_level_windows(self) -> set:
        listing = harness.run_tool(self.display, "xwininfo", "-root", "-children").stdout
        return {int(word, 16) for word in listing.split() if word.startswith("0x")}

    def test_the_menu_opens_clear_of_the_applets_tooltip(self):
        panel = self.start_panel(panels.MatePanel, size=28)
        trayface = self.start_trayface(self.make_app_dir())
        window = self.docked_window(trayface, panel.clock_window)
        rect = harness.geometry(self.display, window)
        before = self.top_level_windows()
        # The pointer rests on the face, over the applet: the applet's tooltip comes up.
        harness.mouse_move(self.display, rect.right - 10, rect.y + rect.height // 2)

        def applet_tooltip():
            shown = [w for w in self.top_level_windows() - before if harness.is_viewable(self.display, w)]
            return shown[0] if shown else None
        tip = harness.wait_until(applet_tooltip, 5, message="the applet showed no tooltip")
        tip_rect = harness.geometry(self.display, tip)
        harness.mouse_click(self.display, 1)
        menu = harness.wait_for_window(self.display, name=MENU_TITLE, visible_only=True, timeout=5)
        placed = harness.geometry(self.display, menu)
        harness.screenshot(self.display, self.make_app_dir().path / "mate-menu.png", harness.Rect(600, 0, 424, 300))
        if harness.is_viewable(self.display, tip):
            overlap = not (placed.right <= tip_rect.x or tip_rect.right <= placed.x
                           or placed.bottom <= tip_rect.y or tip_rect.bottom <= placed.y)
            self.assertFalse(overlap, f"the menu {placed} lies under the tooltip {tip_rect}")
        self.assertGreaterEqual(placed.x, 0)
        self.assertLessEqual(placed.right, self.display.width)

    def applet_pixels(self, trayface: harness.Trayface, face: int) -> harness.Capture:
        """What the clock applet draws where the face lies: the face unmapped while trayface is
        held still, so that only the applet answers the exposure."""
        rect = harness.geometry(self.display, face)
        os.kill(trayface.pid, signal.SIGSTOP)
        try:
            harness.run_tool(self.display, "xdotool", "windowunmap", "--sync", str(face))
            time.sleep(0.5)  # the applet redraws what the face uncovered; nothing of ours tells when
            pixels = harness.capture(self.display, rect)
            harness.run_tool(self.display, "xdotool", "windowmap", "--sync", str(face))
        finally:
            os.kill(trayface.pid, signal.SIGCONT)
        return pixels

    def test_after_a_restart_the_backdrop_is_the_new_clocks_background(self):
        panel = self.start_panel(panels.MatePanel, size=28)
        app = self.make_app_dir()
        trayface = self.start_trayface(app)
        self.docked_window(trayface, panel.clock_window)
        for round_number in range(2):
            with self.subTest(round=round_number):
                panel.kill()
                panel.start()
                window = self.docked_window(trayface, panel.clock_window)
                rect = harness.geometry(self.display, window)
                harness.wait_until(lambda: harness.capture(self.display, rect).count((255, 255, 255), 60) >= 10, 5,
                                   message="no text on the face")
                harness.screenshot(self.display, app.path / f"mate-restart-{round_number}.png", panel.rect)
                # The applet's text changes with the minute: both pictures come from one.
                for _ in range(3):
                    minute = time.localtime().tm_min
                    shot = harness.capture(self.display, rect)
                    reference = self.applet_pixels(trayface, window)
                    if time.localtime().tm_min == minute:
                        break
                picture = face_picture(rect.width, rect.height)
                around = [(x, y) for y in range(rect.height) for x in range(rect.width)
                          if not picture.contains(x, y)]
                # The applet draws its text there; the backdrop shows its background alone.
                differing = [(x, y) for x, y in around if shot.pixel(x, y) != reference.pixel(x, y)]
                self.assertGreater(len(differing), 50, "the applet's text is on the backdrop")
                self.assert_backdrop_is_the_panels(panel, window)
                self.assertTrue(trayface.running)

    def test_a_large_bold_serif_style_shows_the_whole_time_over_the_applet(self):
        panel = self.start_panel(panels.MatePanel, size=28)
        for size in (11, 100):
            with self.subTest(size=size):
                app = self.make_app_dir()
                app.write_skinfont(skin_record("DejaVu Serif", size, 0xFFFFFF, True, False))
                trayface = self.start_trayface(app)
                window = self.docked_window(trayface, panel.clock_window)
                rect = harness.geometry(self.display, window)
                picture = face_picture(rect.width, rect.height)
                area = harness.Rect(rect.x + picture.x, rect.y + picture.y, picture.width, picture.height)
                shot = harness.wait_until(
                    lambda: (lambda c: c if c.count((255, 255, 255), 50) >= 10 else None)(harness.capture(self.display, area)),
                    5, message="no text on the face")
                # White ink over the blue picture in its left and its right half, none in its
                # last column: hours and minutes whole, the picture's edge cutting nothing.
                white = lambda x, y: shot.pixel(x, y)[0] >= 110
                columns = [any(white(x, y) for y in range(area.height)) for x in range(area.width)]
                self.assertTrue(any(columns[: area.width // 2]) and any(columns[area.width // 2:]), f"text columns {columns}")
                self.assertFalse(columns[-1], "the time is cut at the picture's right edge")
                trayface.close()


del FaceInPanel

if __name__ == "__main__":
    unittest.main()
