"""The single-instance lock under kill -9 and racing starts: a lock left by a killed clock never
keeps the next start from running, and of two starts at once exactly one clock docks while
the other ends with status 0 and no window."""

from __future__ import annotations

import random
import signal
import time
import unittest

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


if __name__ == "__main__":
    unittest.main()
