"""Data\\Timer.txt, which names the task timer's folder, in every awkward shape: the menu's task
timer command takes the path literally (no shell ever sees it), and a failure shows the
message and keeps the clock running."""

from __future__ import annotations

import random
import shutil
import stat
import tempfile
import unittest
from pathlib import Path

import faultcase
import harness

figures, setUpModule, tearDownModule = faultcase.module_figures("faults_timer")

# The task timer stand-in: it notes that it ran and with how many arguments.
TIMER_SCRIPT = """#!/bin/sh
here=$(dirname "$0")
echo "$#" > "$here/ran"
"""
# Every character a shell would act on, in a folder name.
AWKWARD_NAME = "Таймер задач 'один' \"два\"; $(touch INJECTED) `touch INJECTED` & | > x"


def install_timer(folder: Path) -> None:
    folder.mkdir(parents=True)
    program = folder / "Timer.exe"
    program.write_text(TIMER_SCRIPT)
    program.chmod(stat.S_IRWXU)


class TimerFile(faultcase.FaultTestCase, faultcase.UiPaths):
    figures = figures

    def run_timer_command(self, app: harness.AppDir) -> tuple:
        taskbar = self.start_taskbar()
        trayface = self.launch(app, cwd=app.path)
        outcome = self.outcome(trayface, taskbar)
        self.assertEqual(outcome.kind, "docked", trayface.stderr_text())
        self.expect_idle(trayface, 0.5)
        self.choose_from_menu(outcome.window, faultcase.TASK_TIMER)
        return trayface, outcome.window

    def expect_message_and_clock_goes_on(self, app: harness.AppDir, trayface: harness.Trayface,
                                         face: int) -> None:
        box = self.wait_for_box(trayface)
        self.press_return_on(box)
        harness.wait_until(lambda: not harness.is_viewable(self.display, box), 5, message="the box stayed")
        self.expect_idle(trayface, 1.0)
        self.expect_quiet(trayface)
        # The menu still opens: the program goes on as before.
        click_point = self.face_centre(face)
        faultcase.click(self.display, *click_point)
        harness.wait_for_window(self.display, timeout=5, name=faultcase.MENU_TITLE, visible_only=True)

    def expect_no_injection(self, app: harness.AppDir) -> None:
        injected = [path for path in app.path.rglob("INJECTED")]
        self.assertEqual(injected, [], "a shell ran part of the path")

    def test_a_timer_file_that_cannot_name_a_program_gives_the_message_and_the_clock_goes_on(self):
        randomness = random.Random(9)
        cases = [
            ("missing", lambda app: app.remove("Data/Timer.txt")),
            ("empty", lambda app: (app.data_dir / "Timer.txt").write_bytes(b"")),
            ("1 MiB long", lambda app: (app.data_dir / "Timer.txt").write_bytes(b"/tmp/" + b"a" * (1 << 20))),
            ("bytes that are not text", lambda app: (app.data_dir / "Timer.txt").write_bytes(
                randomness.randbytes(512) + b"\x00\x98\xff")),
            ("a folder in its place", lambda app: (app.remove("Data/Timer.txt"), (app.data_dir / "Timer.txt").mkdir())),
            # It says it is empty and gives gigabytes.
            ("a link to /proc/self/pagemap", lambda app: (app.remove("Data/Timer.txt"),
                                                         (app.data_dir / "Timer.txt").symlink_to("/proc/self/pagemap"))),
            ("a shell command after a missing folder", lambda app: (app.data_dir / "Timer.txt").write_bytes(
                f"{app.path}/gone; touch {app.path}/INJECTED #".encode())),
            ("a folder without Timer.exe", lambda app: (app.data_dir / "Timer.txt").write_bytes(
                str(app.data_dir).encode())),
            ("a Timer.exe that may not run", lambda app: self.not_executable_timer(app)),
            # The system would take the path up to the NUL: a program that is there.
            ("a NUL after a real program's path", lambda app: self.program_then_nul(app)),
            ("a tab after the folder", lambda app: self.timer_folder_then(app, b"\t\n")),
            ("a NUL inside the folder's name", lambda app: self.timer_folder_then(app, b"\0x\n")),
        ]
        for what, prepare in cases:
            with self.case(what):
                app = self.make_app_dir()
                prepare(app)
                trayface, face = self.run_timer_command(app)
                self.expect_message_and_clock_goes_on(app, trayface, face)
                self.expect_no_injection(app)

    def program_then_nul(self, app: harness.AppDir) -> None:
        program = app.path / "evil.sh"
        program.write_text("#!/bin/sh\ntouch \"$(dirname \"$0\")/INJECTED\"\n")
        program.chmod(stat.S_IRWXU)
        (app.data_dir / "Timer.txt").write_bytes(str(program).encode() + b"\0")

    def timer_folder_then(self, app: harness.AppDir, after: bytes) -> None:
        folder = app.path / "timer"
        install_timer(folder)
        (folder / "Timer.exe").write_text(TIMER_SCRIPT + 'touch "$here/INJECTED"\n')
        (app.data_dir / "Timer.txt").write_bytes(str(folder).encode() + after)

    def test_a_folder_starting_with_a_dash_is_one_of_the_program_folder_and_nothing_runs(self):
        with self.case('Timer.txt "-rf"'):
            app = self.make_app_dir()
            # Where the path taken as it is would lead: the working directory, whose
            # "-rf/Timer.exe" a "#!/bin/sh" would read as options.
            elsewhere = Path(tempfile.mkdtemp(prefix="trayface-cwd-"))
            self.defer(shutil.rmtree, elsewhere, True)
            install_timer(elsewhere / "-rf")
            (app.data_dir / "Timer.txt").write_bytes(b"-rf")
            taskbar = self.start_taskbar()
            trayface = self.launch(app, cwd=elsewhere)
            outcome = self.outcome(trayface, taskbar)
            self.assertEqual(outcome.kind, "docked", trayface.stderr_text())
            self.expect_idle(trayface, 0.5)
            self.choose_from_menu(outcome.window, faultcase.TASK_TIMER)
            self.expect_message_and_clock_goes_on(app, trayface, outcome.window)
            self.assertFalse((elsewhere / "-rf" / "ran").exists(), "a program ran")

    def not_executable_timer(self, app: harness.AppDir) -> None:
        folder = app.path / "timer"
        install_timer(folder)
        (folder / "Timer.exe").chmod(0o644)
        (app.data_dir / "Timer.txt").write_bytes(str(folder).encode())

    def test_a_path_with_spaces_quotes_and_shell_syntax_is_taken_literally(self):
        for what, trailing, encoding in (("as it is", "", "cp1251"), ("with a trailing separator", "/", "cp1251"),
                                         ("in UTF-8", "", "utf-8"),
                                         # As text editors save it.
                                         ("ending in CR LF", "\r\n", "utf-8"), ("ending in LF", "\n", "utf-8")):
            with self.case(f"spaces, quotes, ; and $(...) in the path, {what}"):
                app = self.make_app_dir()
                folder = app.path / AWKWARD_NAME
                install_timer(folder)
                (app.data_dir / "Timer.txt").write_bytes((str(folder) + trailing).encode(encoding))
                trayface, _ = self.run_timer_command(app)
                harness.wait_until(lambda: (folder / "ran").exists(), 5, message="the task timer did not start")
                self.assertEqual((folder / "ran").read_text().strip(), "0")
                self.expect_idle(trayface, 1.0)
                self.assertEqual(harness.find_windows(self.display, name=faultcase.BOX_TITLE, visible_only=True), [])
                self.expect_no_injection(app)
                self.expect_quiet(trayface)


if __name__ == "__main__":
    unittest.main()
