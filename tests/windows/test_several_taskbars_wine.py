"""trayface.exe on three monitors (run.sh's display): taskbar_fixture.exe in Windows 11's shape on
the primary one and a Shell_SecondaryTrayWnd on each of the two others, all in one process, as
the shell makes them. Every bar gets a face of its own, a window owned by the bar over its clock's
place, so Wine shows each face and its pixels are read off the screen."""

from __future__ import annotations

import datetime
import subprocess
import time
import unittest

import wine_cases as base
import wine_desktop as wd
from wine_desktop import Fixture, wait_until

MONITOR_WIDTH = 1024
BAR_TOP = 768 - 48
GREEN = (30, 160, 60)
BACKGROUND = (184, 80, 153, 33)  # picBackground in the editor's client area


class SeveralTaskbars(base.WineTestCase):
    def setUp(self):
        super().setUp()
        self.prepare()
        wait_until(lambda: not wd.find(title="Form1"), 20, "an earlier clock stayed")
        self.fixture = self.start(Fixture(self.app.root, shape="bar", secondary=True))
        self.assertEqual([(bar.x, bar.y, bar.width, bar.height) for bar in self.fixture.secondaries],
                         [(MONITOR_WIDTH * n, BAR_TOP, MONITOR_WIDTH, 48) for n in (1, 2)],
                         "not three monitors side by side: see run.sh")
        self.trayface = self.start_trayface()

    def prepare(self):
        pass

    def bars(self) -> list:
        return [self.fixture.taskbar, *self.fixture.secondaries]

    def face_of(self, bar: wd.Window, timeout: float = 30) -> wd.Window:
        """The face over the bar's clock: the same place on each monitor's bar, owned by the bar."""
        left = bar.x + base.BAR_CLOCK_LEFT

        def shown():
            return next((w for w in wd.find(title="Form1", visible=True)
                         if (w.x, w.y, w.width, w.height) == (left, BAR_TOP, *base.BAR_FACE_SIZE)
                         and w.owner == bar.handle), None)
        return wait_until(shown, timeout, f"no face over {bar}: {wd.find(title='Form1')}", interval=0.2)

    def faces(self, timeout: float = 30) -> list:
        faces = [self.face_of(bar, timeout) for bar in self.bars()]
        self.assertEqual(len({face.handle for face in faces}), 3)
        self.assertEqual({face.pid for face in faces}, {self.trayface_pid(faces[0])})
        return faces

    def trayface_pid(self, face: wd.Window) -> int:
        self.assertNotEqual(face.pid, self.fixture.taskbar.pid)
        return face.pid

    @staticmethod
    def picture(face: wd.Window) -> list:
        return wd.capture((face.x + base.FACE_ORIGIN[0], face.y + base.FACE_ORIGIN[1], *base.FACE_SIZE))

    def assert_shows(self, face: wd.Window, colour: tuple, timeout: float = 10) -> None:
        wait_until(lambda: sum(wd.colours_close(p, colour, 40) for p in self.picture(face)) > len(self.picture(face)) // 2,
                   timeout, f"the face {face} does not show {colour}")


class AFaceOnEveryTaskbar(SeveralTaskbars):
    def test_each_bar_has_its_face_over_its_clock_with_the_bars_drawing_around_it(self):
        for face in self.faces():
            with self.subTest(left=face.x):
                self.assertTrue(face.topmost)
                self.assertEqual(face.parent, 0)
                for corner in (wd.capture((face.x + 1, face.y + 1, 4, 4)),
                               wd.capture((face.x + face.width - 5, face.y + face.height - 5, 4, 4))):
                    self.assertTrue(all(wd.colours_close(p, base.BAR_CLOCK_COLOUR, 8) for p in corner), corner)
                self.assert_shows(face, base.FACE_BLUE)

    def test_a_secondary_taskbar_destroyed_takes_its_face_and_made_again_brings_it_back(self):
        primary, first, second = self.faces()
        other_bar = self.fixture.secondaries[1]
        self.fixture.destroy_secondary(1)
        wait_until(lambda: not [w for w in wd.find(title="Form1", visible=True) if w.handle == first.handle],
                   5, "the face stayed without its taskbar")
        time.sleep(1)
        self.assertEqual({w.handle for w in wd.find(title="Form1", visible=True)}, {primary.handle, second.handle})

        self.fixture.create_secondary(1)
        bar = wait_until(lambda: next((w for w in self.fixture.secondary_taskbars() if w.x == MONITOR_WIDTH), None), 5,
                         "no taskbar made again")
        back = self.face_of(bar, timeout=5)
        self.assert_shows(back, base.FACE_BLUE)
        self.assertEqual([self.face_of(bar, 1).handle for bar in (self.fixture.taskbar, other_bar)],
                         [primary.handle, second.handle])
        self.assertTrue(self.trayface.running)

    def test_one_minute_tick_changes_every_face_alike(self):
        faces = self.faces()
        for face in faces:
            self.assert_shows(face, base.FACE_BLUE)
        # Away from the minute's turn, so that all three are read within one minute.
        if datetime.datetime.now().second >= 55:
            time.sleep(61 - datetime.datetime.now().second)
        before = [self.picture(face) for face in faces]
        self.assertEqual(before[1:], before[:1] * 2, "the faces differ")
        minute = datetime.datetime.now().replace(second=0, microsecond=0)
        time.sleep((minute + datetime.timedelta(minutes=1, seconds=2) - datetime.datetime.now()).total_seconds())
        after = [self.picture(face) for face in faces]
        for shown, earlier in zip(after, before):
            self.assertNotEqual(shown, earlier, "a face kept the previous minute")
        self.assertEqual(after[1:], after[:1] * 2, "the faces differ after the tick")


class ACommitReachesEveryFace(SeveralTaskbars):
    """The face picture starts green; the built-in blue picture chosen in the editor reaches every
    face with its OK."""

    def prepare(self):
        # A face the prefix has (the package's Arial is not there), white and italic as shipped.
        self.app.skinfont_path.write_bytes(base.record(b"DejaVu Sans", 9, 0xFFFFFF, False, True))
        subprocess.run(["convert", "-size", "38x17", f"xc:rgb{GREEN}", f"bmp3:{self.app.skinpic_path}"],
                       check=True, timeout=30)

    def test_ok_in_the_editor_opened_from_a_secondary_face_changes_all_three(self):
        faces = self.faces()
        for face in faces:
            self.assert_shows(face, GREEN)
        second = faces[2]
        wd.click(second.x + base.FACE_ORIGIN[0] + base.FACE_SIZE[0] // 2, second.y + base.FACE_ORIGIN[1] + base.FACE_SIZE[1] // 2)
        menu = wd.wait_for(title="Меню", visible=True, timeout=10)
        # The menu opens by the face clicked, on that face's monitor.
        self.assertGreaterEqual(menu.x, 2 * MONITOR_WIDTH)
        wd.click(menu.client_x + 32 + 105 // 2, menu.client_y + base.MENU_LABEL_TOPS[base.EDITOR] + 17 // 2)
        editor = wd.wait_for(title="Редактор стилей", visible=True, timeout=20)
        time.sleep(0.5)
        # The background's menu, under a right click on its picture: its second entry.
        wd.click(editor.client_x + BACKGROUND[0] + 20, editor.client_y + BACKGROUND[1] + BACKGROUND[3] // 2, button=3)
        time.sleep(0.5)
        wd.key("Down", "Down", "Return")
        time.sleep(0.5)
        ok = base.OK_BUTTON
        wd.click(editor.client_x + ok[0] + ok[2] // 2, editor.client_y + ok[1] + ok[3] // 2)
        for face in faces:
            self.assert_shows(face, base.FACE_BLUE)
        self.assertTrue(self.trayface.running)


if __name__ == "__main__":
    unittest.main()
