"""The face on the real panels under a window manager, started in the orders a session starts
them: the clock before the panel (and the panel ended and started again), the panel before the
clock, and all three at once as a login's autostart does. Each panel runs with its default
settings; the test modules pick the window managers.

What every order must give: the face docked at the size the host grants, its backdrop the
panel's own pixels where no digit of the time can fall, and no window of ours managed by the
window manager (none in _NET_CLIENT_LIST, none on the desktop named "Form1")."""

from __future__ import annotations

import time

import harness
import panels
from clockui import FACE_BLUE, FACE_ORIGIN, MENU_TITLE

MAIN_TITLE = "Form1"
DOCK_TIMEOUT = 10.0


class FaceInSession(panels.PanelTestCase):
    wm: str = "openbox"
    panel_class: type = None
    options: dict = {}
    granted: tuple = None  # the size a tray gives the face; None for MATE's clock
    backdrop_columns: int = 0  # the icon's columns left of the picture: backdrop alone

    def setUp(self):
        self.app = self.make_app_dir()
        self.panel = self.panel_class(self.display, **self.options)
        self.addCleanup(self.panel.close)

    def start_wm(self, wait: bool = True) -> panels.WindowManager:
        # A desktop's own window manager runs in its panel's session, openbox in one of its own.
        session = None if self.wm == "openbox" else self.panel
        window_manager = panels.WindowManager(self.display, self.wm, session)
        self.addCleanup(window_manager.close)
        self.window_manager = window_manager.start(wait)
        return window_manager

    # -- what the face must look like

    def docked(self) -> int:
        """The face's window, viewable inside its host, once its size has stayed the same."""
        root = harness.root_window(self.display)
        last = None

        def found():
            nonlocal last
            for window in harness.find_windows(self.display, pid=self.trayface.pid, visible_only=True):
                if harness.window_name(self.display, window) != MAIN_TITLE:
                    continue
                host = harness.parent(self.display, window)
                if host == root or (self.granted is None and host != self.panel.clock_window):
                    continue
                rect = harness.geometry(self.display, window)
                if rect == last:
                    return window
                last = rect
            return None
        return harness.wait_until(found, DOCK_TIMEOUT, interval=0.2,
                                  message=f"the face did not dock\nstderr:\n{self.trayface.stderr_text()}")

    def expected_size(self) -> tuple:
        if self.granted is not None:
            return self.granted
        clock = harness.geometry(self.display, self.panel.clock_window)
        return (clock.width * 14 + 30) // 15, clock.height * 14 // 15

    def assert_docked(self) -> int:
        window = self.docked()
        rect = harness.geometry(self.display, window)
        self.assertEqual((rect.width, rect.height), self.expected_size())
        self.assertTrue(self.panel.rect.contains(rect.x, rect.y), (rect, self.panel.rect))
        harness.wait_until(lambda: harness.capture(self.display, rect).count(FACE_BLUE, tolerance=40) > 0, 5,
                           message="no face picture")
        self.assert_backdrop_is_the_panels(rect)
        self.assert_nothing_of_ours_managed()
        return window

    def assert_backdrop_is_the_panels(self, rect: harness.Rect) -> None:
        """Left of the picture the face shows its backdrop alone, no text: there it must be what
        the panel shows beside the face (the panel is flat along a row)."""
        columns = FACE_ORIGIN[0] if self.granted is None else self.backdrop_columns
        if columns == 0:
            return
        # The side with more panel beside the face; a pixel or two off, past any frame.
        beside_x = rect.x - 2 if rect.x >= 4 else rect.right + 2
        beside = harness.capture(self.display, harness.Rect(beside_x, rect.y, 1, rect.height))
        strip = harness.capture(self.display, harness.Rect(rect.x, rect.y, columns, rect.height))
        wrong = [(x, y, strip.pixel(x, y)) for y in range(rect.height) for x in range(columns)
                 if not harness.colours_close(strip.pixel(x, y), beside.pixel(0, y), 10)]
        self.assertEqual(wrong[:4], [], f"{len(wrong)} backdrop pixels are not the panel's ({beside.pixel(0, 1)})")

    def assert_nothing_of_ours_managed(self) -> None:
        managed = self.window_manager.managed_windows()
        ours = [window for window in managed if harness.window_pid(self.display, window) == self.trayface.pid
                or harness.window_name(self.display, window) == MAIN_TITLE]
        self.assertEqual(ours, [], "a window of ours is managed by the window manager")

    def assert_menu_off_task_lists(self, face: int) -> None:
        """The menu is a managed window that task lists and pagers are told to leave out."""
        rect = harness.geometry(self.display, face)
        harness.mouse_click(self.display, 1, x=rect.x + 2, y=rect.y + 2)
        menu = harness.wait_for_window(self.display, name=MENU_TITLE, visible_only=True, timeout=5)
        states = lambda: harness.get_property(self.display, menu, "_NET_WM_STATE") or ""
        # The window manager writes the states it took over once it manages the window.
        harness.wait_until(lambda: "_NET_WM_STATE_SKIP_PAGER" in states(), 5, message=f"no skip states: {states()}")
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", states())
        harness.mouse_move(self.display, 500, 300)
        harness.wait_until(lambda: not harness.find_windows(self.display, name=MENU_TITLE, visible_only=True), 5,
                           message="the menu stayed open")

    def start_clock(self) -> None:
        self.trayface = self.start_trayface(self.app)

    # -- the orders

    def test_clock_first_and_the_panel_started_again(self):
        self.start_wm()
        self.start_clock()
        harness.wait_until(lambda: "waiting" in self.trayface.stderr_text(), 5, message=self.trayface.stderr_text())
        self.assert_nothing_of_ours_managed()
        self.panel.start()
        self.assert_docked()
        self.panel.kill()
        self.panel.start()
        self.assert_docked()
        self.assertTrue(self.trayface.running)

    def test_panel_first(self):
        self.start_wm()
        self.panel.start()
        self.start_clock()
        face = self.assert_docked()
        self.assert_menu_off_task_lists(face)
        self.assertEqual(self.trayface.stderr_text(), "")

    def test_started_together_as_at_login(self):
        # The clock meets a window manager that is still starting. openbox leaves a window
        # mapped before it handles map requests unmapped for good (a panel would stay hidden,
        # with or without us): the panel comes once it manages windows.
        self.start_wm(wait=False)
        self.start_clock()
        self.window_manager.wait_ready()
        self.panel.start()
        self.assert_docked()
        time.sleep(0.5)
        self.assert_nothing_of_ours_managed()


# The panels with Debian's default settings for each.
class Trayer(FaceInSession):
    panel_class = panels.Trayer
    options = {"height": 26}
    granted = (58, 24)
    backdrop_columns = 6


class Tint2(FaceInSession):
    panel_class = panels.Tint2
    granted = (22, 22)


class XfcePanel(FaceInSession):
    panel_class = panels.XfcePanel
    options = {"size": 26, "icon_size": 22, "square_icons": True}
    granted = (22, 22)


class LxPanel(FaceInSession):
    panel_class = panels.LxPanel
    granted = (24, 24)


class MatePanel(FaceInSession):
    panel_class = panels.MatePanel
