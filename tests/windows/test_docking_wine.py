"""trayface.exe under Wine docked cross-process into taskbar_fixture.exe as into the real
taskbar: no window without a taskbar clock, the single instance, the taskbar that comes back,
a screen of 144 dpi, and the message box when there is nothing to dock into."""

from __future__ import annotations

import time
import unittest

import wine_desktop as wd
from wine_cases import WineTestCase
from wine_desktop import AppDir, Fixture, Program, wait_until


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
        for where, exe in (("the same folder", self.app.executable), ("another folder", other.executable)):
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


class NothingToDockInto(WineTestCase):
    def test_one_message_box_after_ten_seconds_and_the_clock_docks_when_a_taskbar_comes(self):
        wait_until(lambda: not wd.find(title="Form1"), 20, "an earlier clock stayed")
        trayface = self.start_trayface()
        main = wd.wait_for(title="Form1", timeout=30)
        started = time.monotonic()
        box = wd.wait_for(title="Часы", visible=True, timeout=20)
        self.assertGreaterEqual(time.monotonic() - started, 8)
        self.assertEqual(box.pid, main.pid)
        text = " ".join(self.box_lines(box, "Часы ждут"))
        # In the user's words: no window classes.
        for name in ("Shell_TrayWnd", "TrayClockWClass", "Windows.UI"):
            self.assertNotIn(name, text)

        fixture = self.start(Fixture(self.app.root, shape="bar"))
        # Docked, the face waits half a second for the bar's drawing before it shows.
        wait_until(lambda: wd.find(title="Form1", visible=True), 3, "the clock did not dock with the box open")
        # Docked, the clock closes the box itself.
        wait_until(lambda: not wd.find(title="Часы", visible=True), 2, "the box stayed once the clock docked")
        # Once per start: a taskbar that goes and a wait as long again say nothing more.
        fixture.stop()
        time.sleep(11)
        self.assertEqual(wd.find(title="Часы", visible=True), [])
        self.assertTrue(trayface.running)


if __name__ == "__main__":
    unittest.main()
