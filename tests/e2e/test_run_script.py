"""tools/run.sh on displays that offer different things: a real panel's tray or MATE's clock is
used as it is and the stand-in taskbar never laid over it; the stand-in comes only where the
display has nothing to dock into. Also the stand-in's --probe that tells them apart."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import harness
import panels

RUN_SCRIPT = harness.REPO_ROOT / "tools" / "run.sh"


def probe(display) -> str:
    result = subprocess.run([str(harness.standin_taskbar_path()), "--probe"], env=display.env,
                            capture_output=True, text=True, timeout=15)
    if result.returncode != 0:
        raise harness.HarnessError(f"--probe failed: {result.stderr}")
    return result.stdout.strip()


def zombie(pid: int) -> bool:
    try:
        stat = Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return True
    return stat[stat.rindex(")") + 2:].split()[0] == "Z"


def children_named(parent: int, name: str) -> list:
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = Path(f"/proc/{entry}/stat").read_text()
        except OSError:
            continue
        comm = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        if comm == name and int(fields[1]) == parent and fields[0] != "Z":
            found.append(int(entry))
    return found


class Probe(panels.PanelTestCase):
    def test_names_what_the_display_offers_first(self):
        self.assertEqual(probe(self.display), "none")
        with self.subTest("a tray"):
            tray = self.start_panel(panels.Trayer)
            self.assertEqual(probe(self.display), "tray")
            tray.close()
        with self.subTest("MATE's clock, with its notification area"):
            mate = self.start_panel(panels.MatePanel)
            self.assertEqual(probe(self.display), "mate-clock")
            mate.close()
        with self.subTest("the taskbar clock over a tray"):
            tray = self.start_panel(panels.Tint2)
            taskbar = self.start_taskbar()
            self.assertEqual(probe(self.display), "taskbar-clock")
            taskbar.close()
            self.assertEqual(probe(self.display), "tray")
            tray.close()
        with self.subTest("a taskbar without its clock"):
            self.start_taskbar("--no-clock")
            self.assertEqual(probe(self.display), "none")

    def test_without_a_display_it_says_so(self):
        env = dict(self.display.env, DISPLAY=":65000")
        result = subprocess.run([str(harness.standin_taskbar_path()), "--probe"], env=env,
                                capture_output=True, text=True, timeout=15)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(result.stdout, "")
        self.assertIn("cannot open the X display", result.stderr)


class RunScript(panels.PanelTestCase):
    """run.sh on the test's display, with the build the tests use."""

    def start_run_script(self, timeout: float = 120, **changes) -> subprocess.Popen:
        """run.sh started as from a terminal, the leader of its own process group; changes to
        its environment, a value of None removing the variable."""
        private = tempfile.TemporaryDirectory(prefix="trayface-run-sh-")
        self.addCleanup(private.cleanup)
        self.private = Path(private.name)
        runtime = self.private / "runtime"
        runtime.mkdir(mode=0o700)
        env = dict(self.display.env, XDG_RUNTIME_DIR=str(runtime),
                   XDG_CONFIG_HOME=str(self.private / "config"),
                   TRAYFACE_BUILD_DIR=str(harness.trayface_path().parent.parent))
        for name, value in changes.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        self.output = self.private / "output"
        with open(self.output, "wb") as output:
            script = subprocess.Popen(["bash", str(RUN_SCRIPT)], env=env, stdin=subprocess.DEVNULL,
                                      stdout=output, stderr=subprocess.STDOUT, preexec_fn=harness._die_with_parent,
                                      start_new_session=True)
        self.addCleanup(self.stop_run_script, script)
        harness.wait_until(lambda: children_named(script.pid, "trayface") or script.poll() is not None, timeout,
                           message="run.sh started no trayface")
        self.assertIsNone(script.poll(), self.output_text())
        return script

    def stop_run_script(self, script: subprocess.Popen) -> None:
        if script.poll() is None:
            script.send_signal(signal.SIGTERM)
            try:
                script.wait(15)
            except subprocess.TimeoutExpired:
                script.kill()
                script.wait()

    def output_text(self) -> str:
        return self.output.read_text(errors="replace")

    def assert_no_standin(self, but: tuple = ()):
        """No taskbar beyond those given; the stand-in would be up before trayface starts,
        and gets a second all the same."""
        time.sleep(1.0)
        self.assertEqual(harness.find_windows(self.display, class_name="Shell_TrayWnd"), list(but),
                         self.output_text())

    def test_with_a_tray_it_runs_the_clock_alone(self):
        self.start_panel(panels.XfcePanel)
        self.start_run_script()
        self.assert_no_standin()
        self.assertIn("run: the display has a tray", self.output_text())

    def test_with_mates_clock_it_runs_the_clock_alone(self):
        self.start_panel(panels.MatePanel)
        self.start_run_script()
        self.assert_no_standin()
        self.assertIn("run: the display has a mate-clock", self.output_text())

    def test_with_nothing_it_starts_the_standin_first_and_ends_it_with_itself(self):
        script = self.start_run_script()
        self.assertIn("run: started the stand-in taskbar", self.output_text())
        taskbars = harness.find_windows(self.display, class_name="Shell_TrayWnd", visible_only=True)
        self.assertEqual(len(taskbars), 1)
        self.stop_run_script(script)
        harness.wait_until(lambda: not harness.find_windows(self.display, class_name="Shell_TrayWnd"), 10,
                           message="the stand-in outlived run.sh")

    def test_ctrl_c_ends_the_clock_the_standin_and_the_display_in_turn_without_error_lines(self):
        script = self.start_run_script(DISPLAY=None)
        harness.wait_until(lambda: "Ctrl+C" in self.output_text() or script.poll() is not None, 60,
                           message="run.sh did not say how to stop it")
        # /proc keeps 15 characters of a command's name.
        children = {name: children_named(script.pid, name) for name in ("Xvfb", "trayface-standi", "trayface")}
        for name, pids in children.items():
            self.assertEqual(len(pids), 1, f"{name}: {children}\n{self.output_text()}")
        # A terminal's Ctrl-C: SIGINT to the whole foreground process group.
        os.killpg(script.pid, signal.SIGINT)
        self.assertEqual(script.wait(30), 130)

        def all_gone():
            return not any(Path(f"/proc/{pid}").exists() and not zombie(pid)
                           for pids in children.values() for pid in pids)
        harness.wait_until(all_gone, 10, message=f"children outlived run.sh: {children}")
        output = self.output_text()
        for sign in ("lost the X connection", "X11 connection broke", "XIO", "Terminated"):
            self.assertNotIn(sign, output)

    def test_in_a_fresh_folder_without_the_test_libraries_it_builds_and_starts_the_clock(self):
        build = Path(tempfile.mkdtemp(prefix="trayface-fresh-build-"))
        self.addCleanup(shutil.rmtree, build, True)
        arguments = (os.environ.get("TRAYFACE_CMAKE_ARGS", "") + " -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON").strip()
        self.start_run_script(timeout=1500, TRAYFACE_BUILD_DIR=str(build), TRAYFACE_CMAKE_ARGS=arguments)
        clocks = harness.find_windows(self.display, class_name="TrayClockWClass")

        def docked():
            faces = harness.find_windows(self.display, class_name="trayface", visible_only=True)
            return [face for face in faces if harness.parent(self.display, face) in clocks]
        harness.wait_until(docked, 20, message=f"no face docked\n{self.output_text()}")
        self.assertIn("GoogleTest not found: the tests are not built", self.output_text())
        self.assertTrue((build / "bin" / "trayface").is_file())
        self.assertFalse((build / "tests").exists() and any((build / "tests").iterdir()),
                         "run.sh built the tests")

    def test_with_a_taskbar_clock_it_starts_no_second_one(self):
        taskbar = self.start_taskbar()
        self.start_run_script()
        self.assert_no_standin(but=(taskbar.taskbar_id,))
        self.assertIn("run: the display has a taskbar-clock", self.output_text())


if __name__ == "__main__":
    unittest.main()
