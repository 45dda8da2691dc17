"""The Data folder and its files in the wrong shape, or read-only: the start-up either runs the
clock or shows the error box and ends with status 1, and never waits forever on a file."""

from __future__ import annotations

import os
import unittest

import faultcase
import harness

figures, setUpModule, tearDownModule = faultcase.module_figures("faults_data")


def replace_with(relative: str, make) -> callable:
    def prepare(app: harness.AppDir) -> None:
        app.remove(relative)
        make(app.path / relative)
    return prepare


# (what, how to prepare the application folder, the error number of the box)
REFUSED = [
    ("no Data folder", lambda app: app.remove("Data"), 76),
    ("a file named Data", replace_with("Data", lambda path: path.write_bytes(b"not a folder")), 76),
    ("a folder in place of Skinfont.dat", replace_with("Data/Skinfont.dat", os.mkdir), 75),
    ("a named pipe in place of Skinfont.dat", replace_with("Data/Skinfont.dat", os.mkfifo), 75),
    ("a named pipe in place of Skinpic.pic", replace_with("Data/Skinpic.pic", os.mkfifo), 75),
    ("Skinfont.dat a link to a device", replace_with("Data/Skinfont.dat", lambda path: path.symlink_to("/dev/zero")), 75),
    ("Skinfont.dat a dangling link", replace_with("Data/Skinfont.dat", lambda path: path.symlink_to(path.parent / "gone")), 75),
    # A /proc file says it is empty and gives gigabytes.
    ("Skinfont.dat a link to /proc/self/pagemap",
     replace_with("Data/Skinfont.dat", lambda path: path.symlink_to("/proc/self/pagemap")), 75),
    ("Skinpic.pic a link to /proc/self/pagemap",
     replace_with("Data/Skinpic.pic", lambda path: path.symlink_to("/proc/self/pagemap")), 75),
    # The record and 64 KB after it are the most a record file may hold.
    ("Skinfont.dat a byte longer than the record and 64 KB",
     lambda app: app.write_skinfont(app.read_skinfont()[:30].ljust(30 + 64 * 1024 + 1, b"\0")), 59),
    ("Skinfont.dat a sparse file of 3 GB", lambda app: os.truncate(app.skinfont_path, 3 << 30), 59),
]


class DataFolder(faultcase.FaultTestCase):
    figures = figures

    def test_a_data_folder_of_the_wrong_shape_shows_the_error_box(self):
        for what, prepare, number in REFUSED:
            with self.case(what):
                app = self.make_app_dir()
                prepare(app)
                trayface = self.expect_error_box(app, number)
                self.expect_quiet(trayface)

    def test_a_read_only_data_folder_still_starts_the_clock_and_is_left_alone(self):
        with self.case("Data read-only at the start"):
            app = self.make_app_dir()
            before = faultcase.snapshot(app.data_dir)
            faultcase.mount_read_only(self, app.data_dir)
            self.expect_clock_runs(app)
            self.assertEqual(faultcase.snapshot(app.data_dir), before)

    def test_a_read_only_data_folder_without_the_record_file_shows_the_error_box(self):
        # The missing record file is created at the start, which a read-only folder refuses.
        with self.case("Data read-only, no Skinfont.dat"):
            app = self.make_app_dir()
            app.remove("Data/Skinfont.dat")
            faultcase.mount_read_only(self, app.data_dir)
            # 75 on a read-only mount (as root), 70 where permissions refuse it.
            trayface = self.expect_error_box(app)
            self.assertRegex(trayface.stderr_text(), r"Ошибка (70|75): .*\n.*Skinfont\.dat")
            self.assertFalse(app.skinfont_path.exists())


if __name__ == "__main__":
    unittest.main()
