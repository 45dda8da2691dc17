"""The taskbar goes away under the docked face, and comes back: the clock neither crashes nor
spins nor floods its log. The face lives inside the taskbar's clock window, so the X server
destroys it along with the taskbar; the program keeps running without a window and docks into
the taskbar started again."""

from __future__ import annotations

import unittest

import faultcase
import harness
import xembed

figures, setUpModule, tearDownModule = faultcase.module_figures("faults_taskbar")

WATCH = 4.0  # seconds of watching after each change


class TaskbarGoesAway(faultcase.FaultTestCase):
    figures = figures

    def faces(self, trayface: harness.Trayface) -> list:
        """(window, parent) of each face window the program has mapped."""
        return [(window, harness.parent(self.display, window))
                for window in harness.find_windows(self.display, pid=trayface.pid, visible_only=True)
                if harness.window_name(self.display, window) == faultcase.MAIN_TITLE]

    def test_the_clock_survives_the_taskbar_going_and_coming_back(self):
        for how in ("killed", "stopped"):
            with self.case(f"the taskbar {how} under the docked face, then started again"):
                taskbar = self.start_taskbar()
                app = self.make_app_dir()
                trayface = self.launch(app)
                self.assertEqual(self.outcome(trayface, taskbar).kind, "docked", trayface.stderr_text())

                if how == "killed":
                    taskbar.kill()
                else:
                    taskbar.stop()
                self.expect_idle(trayface, WATCH)
                self.expect_quiet(trayface)
                gone = self.faces(trayface)

                taskbar.restart()
                self.expect_idle(trayface, WATCH)
                self.expect_quiet(trayface)
                back = self.faces(trayface)
                self.assertEqual(gone, [], "a face window while the taskbar was away")
                self.assertEqual([parent for _, parent in back], [taskbar.clock_id])

                # Another start goes to the instance that still runs, and ends at once.
                again = self.launch(app, env={"XDG_RUNTIME_DIR": str(trayface.runtime_dir)})
                self.assertEqual(self.wait_exit(again), 0, again.stderr_text())
                self.assertTrue(trayface.running)

    def test_without_any_taskbar_the_face_stays_a_top_level_window_and_says_it_waits(self):
        with self.case("no taskbar at all"):
            app = self.make_app_dir()
            trayface = self.launch(app)
            outcome = self.outcome(trayface, None)
            self.assertEqual(outcome.kind, "window", trayface.stderr_text())
            self.expect_idle(trayface, faultcase.SETTLE)
            self.assertEqual(trayface.stderr_text().splitlines(),
                             ["trayface: nothing to dock into (no taskbar clock window, no system tray); waiting for one to appear"])
            self.assertEqual(harness.parent(self.display, outcome.window), harness.root_window(self.display))
            # 30 twips wide and 0 high: 2 x 0 pixels, which X cannot show.
            self.assertEqual(harness.geometry(self.display, outcome.window).width, 2)
            self.assertEqual(harness.find_windows(self.display, name=faultcase.BOX_TITLE), [])

    def test_client_messages_no_window_handles_do_not_flood_the_log(self):
        # Qt warns of each: 200,000 wrote 5.2 MB of standard error and took 3.2 s of CPU.
        with self.case("20,000 client messages of a type nothing handles, sent to the face"):
            taskbar = self.start_taskbar()
            trayface = self.launch(self.make_app_dir())
            outcome = self.outcome(trayface, taskbar)
            self.assertEqual(outcome.kind, "docked", trayface.stderr_text())
            self.expect_idle(trayface, faultcase.SETTLE)
            before = len(trayface.stderr_text().splitlines())
            with xembed.Connection(self.display) as connection:
                connection.send_client_messages(outcome.window, "TRAYFACE_TEST_NOISE", 20000)
            harness.wait_until(lambda: "(10000 such messages so far)" in trayface.stderr_text(), 20,
                               message="the messages were not all heard")
            self.expect_idle(trayface, WATCH)
            written = trayface.stderr_text().splitlines()[before:]
            self.assertTrue(any("Unhandled client message" in line for line in written), written)
            self.assertLessEqual(len(written), 10, written)
            self.assertTrue(trayface.running)


if __name__ == "__main__":
    unittest.main()
