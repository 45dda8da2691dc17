"""The style editor and the help viewer under a real window manager (Debian's openbox): tool
windows with a close box only, no taskbar button and a fixed size, as their properties tell
the window manager; the menu brings an open, minimised window back."""

import shlex
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import harness
from clockui import ABOUT, BOX_TITLE, EDITOR, EDITOR_TITLE, HELP, HELP_TITLE, ClockTestCase
from test_editor import COLOUR_SWATCH

# _MOTIF_WM_HINTS: flags, functions, decorations.
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 0x08, 0x10, 0x20
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x20, 0x40


class UnderOpenbox(ClockTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if shutil.which("openbox") is None:
            raise harness.HarnessError("openbox is not installed (apt-get install openbox)")
        # openbox announces itself on the root window before it handles map requests; a window
        # mapped in between stays unmapped for good. It runs the start-up command once it
        # manages windows.
        started = Path(tempfile.mkdtemp(prefix="trayface-openbox-")) / "started"
        cls.addClassCleanup(shutil.rmtree, started.parent, ignore_errors=True)
        cls.window_manager = subprocess.Popen(["openbox", "--sm-disable", "--startup",
                                               f"touch {shlex.quote(str(started))}"],
                                              env=cls.display.env, stdin=subprocess.DEVNULL,
                                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        cls.addClassCleanup(cls.window_manager.wait, 5)
        cls.addClassCleanup(cls.window_manager.terminate)
        harness.wait_until(started.exists, 30, message="openbox did not start")

    def property(self, window: int, name: str) -> str:
        return harness.get_property(self.display, window, name) or ""

    def check_tool_window(self, window: int, size: tuple):
        states = self.property(window, "_NET_WM_STATE")
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", states)
        self.assertIn("_NET_WM_STATE_SKIP_PAGER", states)
        self.assertIn("_NET_WM_WINDOW_TYPE_UTILITY", self.property(window, "_NET_WM_WINDOW_TYPE"))
        flags, functions, decorations = (int(value, 16) for value in
                                         self.property(window, "_MOTIF_WM_HINTS").split(", ")[:3])
        self.assertEqual(flags & 0x3, 0x3, "functions and decorations both given")
        self.assertEqual(functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE), 0)
        self.assertTrue(functions & MWM_FUNC_CLOSE)
        self.assertEqual(decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE), 0)
        hints = self.property(window, "WM_NORMAL_HINTS")
        self.assertIn("program specified minimum size: %d by %d" % size, hints)
        self.assertIn("program specified maximum size: %d by %d" % size, hints)
        # What openbox made of it: neither maximise nor resize is on offer, closing is.
        actions = self.property(window, "_NET_WM_ALLOWED_ACTIONS")
        self.assertIn("_NET_WM_ACTION_CLOSE", actions)
        self.assertNotIn("MAXIMIZE", actions)
        self.assertNotIn("_NET_WM_ACTION_RESIZE", actions)

    def minimise_and_bring_back(self, index: int, title: str, window: int):
        harness.run_tool(self.display, "xdotool", "windowminimize", str(window))
        harness.wait_until(lambda: not harness.is_viewable(self.display, window), 5,
                           message=f"{title} did not minimise")
        self.choose(self.open_menu(), index)
        harness.wait_until(lambda: harness.is_viewable(self.display, window), 5,
                           message=f"the menu did not bring {title} back")
        self.assertNotIn("_NET_WM_STATE_HIDDEN", self.property(window, "_NET_WM_STATE"))
        self.assertEqual(harness.find_windows(self.display, name=title, visible_only=True), [window])

    def test_the_editor_is_a_fixed_tool_window_and_comes_back_from_the_menu(self):
        editor = self.open_from_menu(EDITOR, EDITOR_TITLE)
        self.check_tool_window(editor, (345, 224))
        self.minimise_and_bring_back(EDITOR, EDITOR_TITLE, editor)

    def test_the_help_is_a_fixed_tool_window_and_comes_back_from_the_menu(self):
        viewer = self.open_from_menu(HELP, HELP_TITLE)
        self.check_tool_window(viewer, (464, 426))
        self.minimise_and_bring_back(HELP, HELP_TITLE, viewer)
        self.assert_running()

    def assert_off_task_lists(self, window: int):
        # openbox writes the states it took over once it manages the window.
        harness.wait_until(lambda: "_NET_WM_STATE_SKIP_PAGER" in self.property(window, "_NET_WM_STATE"), 5,
                           message=f"no skip states on {hex(window)}: {self.property(window, '_NET_WM_STATE')}")
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.property(window, "_NET_WM_STATE"))

    def test_the_menu_and_the_about_box_stay_off_task_lists(self):
        menu = self.open_menu()
        self.assert_off_task_lists(menu)
        harness.mouse_move(self.display, 900, 100)
        self.wait_menu_gone(menu)
        self.assert_off_task_lists(self.open_from_menu(ABOUT, BOX_TITLE))
        self.assert_running()

    def test_the_editor_has_the_keyboard_again_once_the_colour_dialog_is_closed(self):
        editor = self.open_from_menu(EDITOR, EDITOR_TITLE)
        focused = lambda window: lambda: harness.focused_window(self.display) == window
        harness.wait_until(focused(editor), 5, message="the editor has no keyboard focus")
        origin = harness.geometry(self.display, editor)
        x, y = COLOUR_SWATCH.centre
        harness.mouse_click(self.display, 1, origin.x + x, origin.y + y)
        dialog = harness.wait_until(lambda: next(iter(set(harness.find_windows(
            self.display, pid=self.trayface.pid, visible_only=True)) - {editor, self.clock_window}), None), 10,
            message="no colour dialog showed")
        harness.wait_until(focused(dialog), 5, message="the colour dialog has no keyboard focus")
        harness.key(self.display, "Escape")
        harness.wait_until(lambda: not harness.is_viewable(self.display, dialog), 5, message="the dialog stayed")
        harness.wait_until(focused(editor), 5, message="the editor did not get the keyboard back")
        # Keys reach it without a click: Esc cancels it.
        harness.key(self.display, "Escape")
        harness.wait_until(lambda: not harness.is_viewable(self.display, editor), 5,
                           message="Esc did not close the editor")
        self.assert_running()

    def test_the_about_box_has_a_close_box_only_and_room_for_its_title(self):
        self.choose(self.open_menu(), ABOUT)
        box = harness.wait_for_window(self.display, timeout=10, name=BOX_TITLE, visible_only=True)
        flags, functions, decorations = (int(value, 16) for value in
                                         self.property(box, "_MOTIF_WM_HINTS").split(", ")[:3])
        self.assertEqual(functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE), 0)
        self.assertEqual(decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE), 0)
        self.assertNotIn("MAXIMIZE", self.property(box, "_NET_WM_ALLOWED_ACTIONS"))
        # openbox's frame: its title bar is the strip above the box. The title "Часы" stands in
        # its middle third, where a title cut for want of room would be "..." alone.
        frame = harness.geometry(self.display, harness.parent(self.display, box))
        inner = harness.geometry(self.display, box)
        bar = harness.capture(self.display, harness.Rect(frame.x + frame.width // 3, frame.y,
                                                         frame.width // 3, inner.y - frame.y))
        harness.screenshot(self.display, self.shot_path("about"), frame)
        bright = sum(count for colour, count in bar.colours().items() if min(colour) > 200)
        self.assertGreater(bright, 30, "the title bar shows no whole title")
        harness.key(self.display, "Return")
        harness.wait_until(lambda: not harness.is_viewable(self.display, box), 5, message="the box stayed")
        self.assert_running()


if __name__ == "__main__":
    unittest.main()
