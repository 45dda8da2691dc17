"""What the fault tests share: a TestCase that runs the real binary on its own display, tells
apart the outcomes a fault may have (a docked, running clock; the error box and status 1; a
crash; a hang) and counts them in the module's figures.

    figures, setUpModule, tearDownModule = faultcase.module_figures("faults_records")

    class RecordFiles(faultcase.FaultTestCase):
        figures = figures

        def test_shapes(self):
            for what, data in CASES:
                with self.case(what):
                    app = self.make_app_dir()
                    app.write_skinfont(data)
                    self.expect_clock_runs(app)
"""

from __future__ import annotations

import contextlib
import os
import signal
import subprocess
import time
import unittest
from pathlib import Path
from typing import Callable, NamedTuple, Optional

import fault_figures
import harness
import skin_files

BOX_TITLE = "Часы"
MAIN_TITLE = "Form1"
FACE_ORIGIN = (6, 8)  # picScr inside the docked window, in pixels at 96 dpi
# A clock that runs settles within this time; what it prints on stderr after the start-up is
# counted over it.
SETTLE = 2.5
# More lines than this on stderr during one case is a warning flood.
STDERR_LINE_LIMIT = 4
# A process that uses more of one CPU than this while it should idle is spinning.
BUSY_SHARE = 0.5
START_TIMEOUT = 20.0


def module_figures(name: str):
    """The figures of a module and the setUpModule/tearDownModule that start and save them:
        figures, setUpModule, tearDownModule = faultcase.module_figures("faults_records")"""
    figures = fault_figures.Figures(name)
    return figures, figures.start, figures.save


class Outcome(NamedTuple):
    kind: str  # "docked", "window" (a top-level face), "box" or "exited"
    window: Optional[int] = None
    code: Optional[int] = None


def peak_memory_kib(pid: int) -> int:
    """The most resident memory the process has had (VmHWM)."""
    for line in Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    raise harness.HarnessError("no VmHWM in /proc status")


def cpu_seconds(pid: int) -> Optional[float]:
    """User and system CPU time the process has used, or None when it is gone."""
    try:
        fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class FaultTestCase(harness.DisplayTestCase):
    figures: fault_figures.Figures  # each module's class sets its own

    _case_cleanups: Optional[contextlib.ExitStack] = None

    @contextlib.contextmanager
    def case(self, what: str):
        """One case of a table: counted, reported as a subtest, a timeout counted as a hang.
        What the case starts or makes is ended and removed when it ends."""
        self.figures.add("cases")
        with self.subTest(what):
            with contextlib.ExitStack() as cleanups:
                self._case_cleanups = cleanups
                try:
                    yield
                except harness.HarnessTimeout:
                    self.figures.add("hangs")
                    raise
                except unittest.SkipTest:
                    self.figures.add("cases", -1)
                    raise
                finally:
                    self._case_cleanups = None

    def defer(self, function: Callable, *args) -> None:
        """Runs function(*args) when the current case ends, or the test when there is none."""
        if self._case_cleanups is not None:
            self._case_cleanups.callback(function, *args)
        else:
            self.addCleanup(function, *args)

    def start_taskbar(self, *args: str) -> harness.StandinTaskbar:
        taskbar = harness.StandinTaskbar(self.display, *args).start()
        self.defer(taskbar.close)
        return taskbar

    def make_app_dir(self) -> harness.AppDir:
        app_dir = harness.AppDir()
        self.defer(app_dir.cleanup)
        return app_dir

    # -- processes ------------------------------------------------------------------------

    def launch(self, app: harness.AppDir, *args: str, **kwargs) -> harness.Trayface:
        """Starts trayface; the case's cleanup ends it, and counts a crash or a hang."""
        trayface = harness.Trayface(self.display, app, *args, **kwargs).start()
        self.defer(self._finish, trayface)
        return trayface

    def _finish(self, trayface: harness.Trayface) -> None:
        if trayface.running:
            try:
                code = trayface.terminate(timeout=5)
            finally:
                trayface.close()
            if code == -signal.SIGKILL:
                self.figures.add("hangs")
                self.fail(f"trayface ignored SIGTERM for 5 s\n{trayface.stderr_text()}")
        else:
            trayface.close()

    def check_exit(self, trayface: harness.Trayface) -> int:
        """The exit code of a process that has ended; a death by signal counts as a crash."""
        code = trayface.returncode
        if code is not None and code < 0:
            self.figures.add("crashes")
            self.fail(f"trayface died of signal {-code}\nstderr:\n{trayface.stderr_text()}")
        return code

    def wait_exit(self, trayface: harness.Trayface, timeout: float = 10.0) -> int:
        trayface.wait(timeout)  # HarnessTimeout, counted as a hang by case()
        return self.check_exit(trayface)

    def outcome(self, trayface: harness.Trayface, taskbar: Optional[harness.StandinTaskbar],
                timeout: float = START_TIMEOUT) -> Outcome:
        """Waits until the start-up has an outcome: the face docked into the taskbar clock, the
        error box, or an exit; without a taskbar, the face as a top-level window, which is
        then 0 pixels high and so never mapped."""
        clock = taskbar.clock_id if taskbar is not None else None

        def settled() -> Optional[Outcome]:
            if not trayface.running:
                return Outcome("exited", code=self.check_exit(trayface))
            for window in harness.find_windows(self.display, pid=trayface.pid):
                name = harness.window_name(self.display, window)
                if name == MAIN_TITLE and clock is None:
                    return Outcome("window", window)
                if not harness.is_viewable(self.display, window):
                    continue
                if name == BOX_TITLE:
                    return Outcome("box", window)
                if name == MAIN_TITLE and harness.parent(self.display, window) == clock:
                    return Outcome("docked", window)
            return None
        return harness.wait_until(settled, timeout, interval=0.1,
                                  message=f"trayface neither docked nor showed the box in {timeout} s\n"
                                          f"stderr:\n{trayface.stderr_text()}")

    # -- expectations ---------------------------------------------------------------------

    def expect_clock_runs(self, app: harness.AppDir, readable: bool = True, **kwargs) -> harness.Trayface:
        """Under a fresh taskbar, the clock docks and keeps running, idle, with no warning
        flood; with readable, the face shows printed text over its picture."""
        taskbar = self.start_taskbar()
        trayface = self.launch(app, **kwargs)
        outcome = self.outcome(trayface, taskbar)
        if outcome.kind != "docked":
            self.fail(f"expected a running clock, got {outcome}\nstderr:\n{trayface.stderr_text()}")
        self.expect_idle(trayface, SETTLE)
        if readable:
            self.expect_text_on_face(app, outcome.window)
        self.expect_quiet(trayface)
        return trayface

    def expect_idle(self, trayface: harness.Trayface, seconds: float) -> None:
        """Still running after the time, without spinning a CPU or writing to stderr."""
        before = cpu_seconds(trayface.pid)
        lines_before = len(trayface.stderr_text().splitlines())
        time.sleep(seconds)
        after = cpu_seconds(trayface.pid)
        written = trayface.stderr_text().splitlines()[lines_before:]
        self.assertEqual(written, [], "trayface keeps writing to stderr while idle")
        if not trayface.running or before is None or after is None:
            self.check_exit(trayface)
            self.fail(f"trayface ended with {trayface.returncode}\nstderr:\n{trayface.stderr_text()}")
        if after - before > BUSY_SHARE * seconds:
            self.figures.add("hangs")
            self.fail(f"trayface used {after - before:.2f} s of CPU in {seconds} s")

    def expect_quiet(self, trayface: harness.Trayface, limit: int = STDERR_LINE_LIMIT) -> None:
        """At most a few lines (limit) on stderr over the whole case."""
        lines = trayface.stderr_text().splitlines()
        self.assertLessEqual(len(lines), limit, "a warning flood:\n" + "\n".join(lines[:20]))

    def expect_text_on_face(self, app: harness.AppDir, window: int) -> None:
        """Some pixels of the face differ from its picture: the time was printed on it."""
        picture = skin_files.parse_bmp(app.read_skinpic())
        origin = harness.geometry(self.display, window)
        area = harness.Rect(origin.x + FACE_ORIGIN[0], origin.y + FACE_ORIGIN[1],
                            min(picture.width, origin.width - FACE_ORIGIN[0]),
                            min(picture.height, origin.height - FACE_ORIGIN[1]))

        def printed() -> int:
            shot = harness.capture(self.display, area)
            return sum(1 for x, y, colour in shot.pixels()
                       if not harness.colours_close(colour, picture.pixel(x, y), 48))
        try:
            harness.wait_until(lambda: printed() >= 12, timeout=5)
        except harness.HarnessTimeout:
            shot = harness.capture(self.display, area)
            self.fail(f"the face shows no text: {shot.colours().most_common(4)}")

    def expect_error_box(self, app: harness.AppDir, number: Optional[int] = None, **kwargs) -> harness.Trayface:
        """Under a fresh taskbar, the start-up ends in the error box; Return dismisses it and
        the program ends with status 1, having said the error on stderr."""
        taskbar = self.start_taskbar()
        trayface = self.launch(app, **kwargs)
        outcome = self.outcome(trayface, taskbar)
        if outcome.kind != "box":
            self.fail(f"expected the error box, got {outcome}\nstderr:\n{trayface.stderr_text()}")
        self.dismiss_box(trayface, outcome.window, number)
        return trayface

    def dismiss_box(self, trayface: harness.Trayface, box: int, number: Optional[int] = None,
                    code: int = 1) -> None:
        self.press_return_on(box)
        self.assertEqual(self.wait_exit(trayface), code, trayface.stderr_text())
        stderr = trayface.stderr_text()
        self.assertIn("trayface: Ошибка " + (f"{number}:" if number is not None else ""), stderr)

    def press_return_on(self, window: int) -> None:
        harness.wait_until(lambda: harness.focused_window(self.display) == window, timeout=5,
                           message="the box has no keyboard focus")
        harness.key(self.display, "Return")


# -- the menu, the editor and the help viewer ---------------------------------------------

MENU_TITLE = "Меню"
EDITOR_TITLE = "Редактор стилей"
HELP_TITLE = "Помощь"
# The menu's labels (left, top, width, height) at 96 dpi, top to bottom, and their commands.
MENU_LABELS = [harness.Rect(32, top, 105, 17) for top in (8, 32, 80, 104, 152)]
EDITOR, TASK_TIMER, HELP, ABOUT, EXIT = range(5)
# In the editor, at 96 dpi: the first line of the font list, the size's up arrow and the
# apply button.
EDITOR_FIRST_FONT = harness.Rect(10, 25, 140, 12)
EDITOR_SIZE_UP = harness.Rect(222, 160, 17, 10)
EDITOR_APPLY = harness.Rect(184, 192, 75, 23)


def click(display: harness.VirtualDisplay, x: int, y: int) -> None:
    # xdotool's --sync would wait forever for a move to where the pointer already is.
    if harness.mouse_location(display) != (x, y):
        harness.mouse_move(display, x, y)
    harness.mouse_click(display, 1)


class UiPaths:
    """The user's ways to the commands, for a FaultTestCase: the menu opened from the face,
    its commands, the editor's commit."""

    def face_centre(self, face_window: int) -> tuple:
        window = harness.geometry(self.display, face_window)
        return window.x + FACE_ORIGIN[0] + 19, window.y + FACE_ORIGIN[1] + 8

    def choose_from_menu(self, face_window: int, command: int) -> None:
        click(self.display, *self.face_centre(face_window))
        menu = harness.wait_for_window(self.display, timeout=5, name=MENU_TITLE, visible_only=True)
        rect = harness.geometry(self.display, menu)
        label = MENU_LABELS[command]
        click(self.display, rect.x + label.centre[0], rect.y + label.centre[1])

    def open_editor(self, face_window: int) -> int:
        self.choose_from_menu(face_window, EDITOR)
        return harness.wait_for_window(self.display, timeout=10, name=EDITOR_TITLE, visible_only=True)

    def commit_bigger_size(self, editor: int) -> None:
        """Picks the first font of the editor's list, one point more than the size shown, and
        presses the apply button."""
        rect = harness.geometry(self.display, editor)
        for control in (EDITOR_FIRST_FONT, EDITOR_SIZE_UP, EDITOR_APPLY):
            click(self.display, rect.x + control.centre[0], rect.y + control.centre[1])

    def wait_for_box(self, trayface: harness.Trayface, timeout: float = 10.0) -> int:
        def box() -> Optional[int]:
            if not trayface.running:
                self.check_exit(trayface)
                self.fail(f"trayface ended with {trayface.returncode} before its box showed\n"
                          f"{trayface.stderr_text()}")
            boxes = [window for window in harness.find_windows(self.display, pid=trayface.pid, visible_only=True)
                     if harness.window_name(self.display, window) == BOX_TITLE]
            return boxes[0] if boxes else None
        return harness.wait_until(box, timeout, interval=0.1, message="no box showed")


# -- the file system ----------------------------------------------------------------------


def running_as_root() -> bool:
    return os.geteuid() == 0


def _run(*command: str) -> subprocess.CompletedProcess:
    return subprocess.run(list(command), capture_output=True, text=True, timeout=30)


def mount_read_only(test: FaultTestCase, folder: Path) -> None:
    """Makes the folder read-only for the program: a read-only bind mount over it when running
    as root (whom permissions do not stop), else its write permission taken away."""
    if running_as_root():
        result = _run("mount", "--bind", str(folder), str(folder))
        if result.returncode != 0:
            test.skipTest(f"cannot bind-mount as root here: {result.stderr.strip()}")
        test.defer(unmount, folder)
        result = _run("mount", "-o", "remount,bind,ro", str(folder))
        if result.returncode != 0:
            test.fail(f"cannot remount read-only: {result.stderr.strip()}")
    else:
        mode = folder.stat().st_mode
        folder.chmod(mode & ~0o222)
        test.defer(folder.chmod, mode)


def mount_tmpfs(test: FaultTestCase, folder: Path, size_kib: int) -> None:
    """A tmpfs of the size over the folder (root only; the test is skipped otherwise)."""
    if not running_as_root():
        test.skipTest("a full disk needs a tmpfs mount, which needs root")
    result = _run("mount", "-t", "tmpfs", "-o", f"size={size_kib}k,mode=0755", "tmpfs", str(folder))
    if result.returncode != 0:
        test.skipTest(f"cannot mount a tmpfs here: {result.stderr.strip()}")
    test.defer(unmount, folder)


def unmount(folder: Path) -> None:
    if _run("umount", str(folder)).returncode != 0:
        _run("umount", "-l", str(folder))


def snapshot(folder: Path) -> dict:
    """Every file under the folder with its bytes (relative path -> bytes)."""
    return {str(path.relative_to(folder)): path.read_bytes()
            for path in sorted(folder.rglob("*")) if path.is_file()}
