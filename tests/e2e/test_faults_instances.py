"""The single-instance lock under kill -9, racing starts and another user's files: a lock left
by a killed clock never keeps the next start from running, of two starts at once exactly one
clock docks while the other ends with status 0 and no window, and what another user plants in
the shared temporary folder changes nothing."""

from __future__ import annotations

import hashlib
import os
import pwd
import random
import shutil
import signal
import stat
import tempfile
import time
import unittest
from pathlib import Path

import faultcase
import harness

figures, setUpModule, tearDownModule = faultcase.module_figures("faults_instances")

KILL_PAIRS = 6
RACES = 6


class SingleInstanceUnderFaults(faultcase.FaultTestCase):
    figures = figures

    def kill(self, trayface: harness.Trayface) -> None:
        if not trayface.running:
            self.check_exit(trayface)
            self.fail(f"trayface ended before the kill with {trayface.returncode}\n{trayface.stderr_text()}")
        code = trayface.kill()
        self.figures.add("kills")
        self.assertEqual(code, -signal.SIGKILL)

    def test_a_lock_left_by_kill_9_does_not_stop_the_next_start(self):
        randomness = random.Random(3)
        with self.case("kill -9 during the start-up and after docking, then start again"):
            taskbar = self.start_taskbar()
            app = self.make_app_dir()
            runtime = {}
            for pair in range(KILL_PAIRS):
                # Killed at a random moment of its start-up ...
                first = self.launch(app, env=runtime)
                runtime = runtime or {"XDG_RUNTIME_DIR": str(first.runtime_dir)}
                time.sleep(randomness.uniform(0.0, 0.4))
                self.kill(first)
                # ... and the next start docks all the same, and is killed once docked.
                second = self.launch(app, env=runtime)
                outcome = self.outcome(second, taskbar)
                self.assertEqual(outcome.kind, "docked", f"pair {pair}: {outcome}\n{second.stderr_text()}")
                self.kill(second)
            last = self.launch(app, env=runtime)
            self.assertEqual(self.outcome(last, taskbar).kind, "docked", last.stderr_text())
            self.expect_idle(last, 1.0)

    def test_of_two_starts_at_once_exactly_one_clock_docks(self):
        randomness = random.Random(4)
        for race in range(RACES):
            with self.case(f"two starts at once, round {race + 1}"):
                taskbar = self.start_taskbar()
                app = self.make_app_dir()
                first = self.launch(app)
                time.sleep(randomness.uniform(0.0, 0.3))
                second = self.launch(app, env={"XDG_RUNTIME_DIR": str(first.runtime_dir)})
                runners = [first, second]

                def one_left():
                    return len([t for t in runners if t.running]) <= 1
                harness.wait_until(one_left, timeout=faultcase.START_TIMEOUT,
                                   message="both starts still run")
                ended = [t for t in runners if not t.running]
                self.assertEqual(len(ended), 1, "both starts ended")
                self.assertEqual(self.check_exit(ended[0]), 0, ended[0].stderr_text())
                survivor = next(t for t in runners if t.running)
                self.assertEqual(self.outcome(survivor, taskbar).kind, "docked", survivor.stderr_text())
                self.expect_idle(survivor, 1.0)
                docked = [window for window in harness.children(self.display, taskbar.clock_id)
                          if harness.window_name(self.display, window) == faultcase.MAIN_TITLE]
                self.assertEqual(len(docked), 1, f"{len(docked)} faces in the taskbar clock")
                self.assertEqual(harness.find_windows(self.display, pid=ended[0].pid, visible_only=True), [])

    def test_another_users_files_in_the_shared_folder_do_not_stop_a_start(self):
        if os.geteuid() != 0:
            self.skipTest("only root can plant files that belong to another user")
        nobody = pwd.getpwnam("nobody")
        for kind in ("file", "link", "directory", "fifo"):
            with self.case(f"another user's {kind} at each name a clock once used in the shared folder"):
                taskbar = self.start_taskbar()
                app = self.make_app_dir()
                # The temporary folder as every user shares it: world-writable, sticky.
                shared = Path(tempfile.mkdtemp(prefix="trayface-shared-"))
                self.defer(shutil.rmtree, shared, True)
                shared.chmod(0o1777)
                victim = shared / "victim"
                victim.write_text("another user's")
                os.chown(victim, nobody.pw_uid, nobody.pw_gid)
                planted = [shared / name for name in names_in_the_shared_folder(app, self.display)]
                for path in planted:
                    plant(path, kind, victim)
                    os.lchown(path, nobody.pw_uid, nobody.pw_gid)
                before = {path: os.lstat(path) for path in planted}
                env = {"XDG_RUNTIME_DIR": "", "TMPDIR": str(shared)}

                first = self.launch(app, env=env)
                outcome = self.outcome(first, taskbar)
                self.assertEqual(outcome.kind, "docked", first.stderr_text())
                self.assertNotIn("trayface:", first.stderr_text())
                cache = first.runtime_dir.parent / "cache"
                self.assertEqual([path.name for path in (cache / "trayface").iterdir()],
                                 [f"trayface-:{self.display.number}"])
                # The lock holds there: a second start ends.
                second = self.launch(app, env=dict(env, XDG_CACHE_HOME=str(cache)))
                self.assertEqual(self.wait_exit(second, faultcase.START_TIMEOUT), 0, second.stderr_text())
                self.assertTrue(first.running)

                for path in planted:
                    now = os.lstat(path)
                    self.assertEqual((stat.S_IFMT(now.st_mode), now.st_uid, now.st_size),
                                     (stat.S_IFMT(before[path].st_mode), nobody.pw_uid, before[path].st_size), path)
                self.assertEqual(victim.read_text(), "another user's")


def names_in_the_shared_folder(app: harness.AppDir, display: harness.VirtualDisplay) -> list:
    """Where an earlier clock without a runtime directory kept its lock in the temporary folder:
    Qt's stand-in runtime directory, or a lock named by a hash of the folder and the display."""
    user = pwd.getpwuid(os.geteuid()).pw_name
    key = f"{os.path.realpath(app.path)}\0:{display.number}".encode()
    lock = f"trayface-{hashlib.sha256(key).hexdigest()[:16]}.lock"
    return [f"runtime-{user}", lock, lock + ".rmlink"]


def plant(path: Path, kind: str, victim: Path) -> None:
    if kind == "file":
        # A lock as a clock that died would have left it: pid, name, host.
        path.write_text("4194305\ntrayface\nhost\n")
    elif kind == "link":
        path.symlink_to(victim)
    elif kind == "directory":
        path.mkdir(mode=0o700)
    else:
        os.mkfifo(path, 0o666)


if __name__ == "__main__":
    unittest.main()
