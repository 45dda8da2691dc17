"""A style commit that the disk refuses: the Data folder read-only, the disk full, or room for
the record but not the picture. The editor's apply shows the error box and the program ends
with status 1; the files hold what they held before the commit, or the complete new record
with the old or the complete new picture, and no temporary file is left behind."""

from __future__ import annotations

import errno
import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path
from typing import Optional

import faultcase
import harness
import skin_files

figures, setUpModule, tearDownModule = faultcase.module_figures("faults_commit")

TAIL = b"\x00the bytes after the record\xff"
NEW_SIZE = 10  # one up from the 9 points of the installed record
PAGE = 4096
# Far more than the program and a record of 64 KB need, far less than a 3 GB record read whole.
MEMORY_LIMIT_KIB = 200 * 1024


def folder_kib(folder: Path) -> int:
    return sum(path.stat().st_size // 1024 + 1 for path in folder.rglob("*") if path.is_file())


def fill_disk(folder: Path, free_pages: int) -> None:
    """Fills the file system of the folder, then gives back the number of pages."""
    filler = folder / "filler"
    with open(filler, "wb", buffering=0) as file:
        chunk = bytes(64 * 1024)
        while True:
            try:
                file.write(chunk)
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise
                break
        while chunk := chunk[: len(chunk) // 2]:
            try:
                file.write(chunk)
            except OSError as error:
                if error.errno != errno.ENOSPC:
                    raise
    if free_pages:
        os.truncate(filler, max(0, filler.stat().st_size - free_pages * PAGE))


class CommitFaults(faultcase.FaultTestCase, faultcase.UiPaths):
    figures = figures

    def prepared_app(self) -> harness.AppDir:
        app = self.make_app_dir()
        app.write_skinfont(app.read_skinfont()[:skin_files.RECORD_SIZE] + TAIL)
        return app

    def app_on_tmpfs(self, slack_kib: int = 256) -> harness.AppDir:
        """An application folder that is a tmpfs of its own, just larger than what it holds."""
        app = self.prepared_app()
        staging = Path(tempfile.mkdtemp(prefix="trayface-staging-"))
        self.defer(shutil.rmtree, staging, True)
        shutil.copytree(app.path, staging, dirs_exist_ok=True, symlinks=True)
        faultcase.mount_tmpfs(self, app.path, folder_kib(staging) + slack_kib)
        shutil.copytree(staging, app.path, dirs_exist_ok=True, symlinks=True)
        return app

    def start_docked(self, app: harness.AppDir) -> tuple:
        taskbar = self.start_taskbar()
        trayface = self.launch(app)
        outcome = self.outcome(trayface, taskbar)
        self.assertEqual(outcome.kind, "docked", trayface.stderr_text())
        self.expect_idle(trayface, 0.5)  # the start-up captures the backdrop once more
        return trayface, outcome.window

    def commit_fails(self, app: harness.AppDir, trayface: harness.Trayface, face: int, number: int,
                     before: dict) -> None:
        editor = self.open_editor(face)
        self.commit_bigger_size(editor)
        try:
            box = self.wait_for_box(trayface)
        except harness.HarnessTimeout:
            # The program went on as if the commit had worked: what did it leave on disk?
            self.fail(f"no error box; the files hold {self.expect_whole_files(app, before)}")
        self.dismiss_box(trayface, box, number)

    def expect_whole_files(self, app: harness.AppDir, before: dict) -> str:
        """The record and the picture as before, or the complete new record with the old or a
        complete new picture; says which."""
        record = app.read_skinfont()
        picture = app.read_skinpic()
        record_changed = record != before["Skinfont.dat"]
        picture_changed = picture != before["Skinpic.pic"]
        if record_changed:
            if len(record) != skin_files.RECORD_SIZE + len(TAIL) or record[skin_files.RECORD_SIZE:] != TAIL \
                    or skin_files.decode_record(record).size != NEW_SIZE:
                self.torn(f"the record file holds {record!r}")
        if picture_changed:
            try:
                skin_files.parse_bmp(picture)
            except skin_files.TornFile as error:
                self.torn(f"the picture file: {error}")
            if not record_changed:
                self.torn("the picture changed while the record did not")
        leftovers = set(path.name for path in app.data_dir.iterdir()) - set(before)
        self.assertEqual(leftovers, set(), "files left in Data")
        return ("new record" if record_changed else "old record") + ", " + \
               ("new picture" if picture_changed else "old or identical picture")

    def torn(self, what: str) -> None:
        self.figures.add("torn")
        self.fail(what)

    def data_files(self, app: harness.AppDir) -> dict:
        return {path.name: path.read_bytes() for path in app.data_dir.iterdir() if path.is_file()}

    def test_a_healthy_commit_writes_the_new_record_and_keeps_its_tail(self):
        with self.case("a commit on a healthy disk"):
            app = self.prepared_app()
            trayface, face = self.start_docked(app)
            before = self.data_files(app)
            self.commit_bigger_size(self.open_editor(face))
            harness.wait_until(lambda: app.read_skinfont() != before["Skinfont.dat"], timeout=5,
                               message="the commit wrote nothing")
            self.assertTrue(self.expect_whole_files(app, before).startswith("new record"))
            self.expect_idle(trayface, 1.0)
            self.expect_quiet(trayface)

    def test_a_commit_into_a_read_only_data_folder_shows_the_box_and_changes_nothing(self):
        with self.case("Data read-only at the commit"):
            app = self.prepared_app()
            trayface, face = self.start_docked(app)
            before = self.data_files(app)
            faultcase.mount_read_only(self, app.data_dir)
            self.commit_fails(app, trayface, face, 70, before)
            self.assertIn("Skinfont.dat", trayface.stderr_text())
            self.assertEqual(self.data_files(app), before)

    def test_a_commit_onto_a_full_disk_shows_the_box_and_tears_nothing(self):
        with self.case("the disk full at the commit"):
            app = self.app_on_tmpfs()
            trayface, face = self.start_docked(app)
            before = self.data_files(app)
            fill_disk(app.path, free_pages=0)
            self.commit_fails(app, trayface, face, 61, before)
            self.assertEqual(self.expect_whole_files(app, before), "old record, old or identical picture")

    def test_room_for_the_record_but_not_the_picture_keeps_the_new_record_and_the_old_picture(self):
        with self.case("room for the record only"):
            app = self.app_on_tmpfs()
            # A second link keeps the old record's page taken when the new record replaces it,
            # so the one free page goes to the record and none is left for the picture.
            os.link(app.skinfont_path, app.path / "record-link")
            trayface, face = self.start_docked(app)
            before = self.data_files(app)
            fill_disk(app.path, free_pages=1)
            self.commit_fails(app, trayface, face, 61, before)
            self.assertEqual(self.expect_whole_files(app, before), "new record, old or identical picture")
            self.assertIn("Skinpic.pic", trayface.stderr_text())

    def test_a_record_file_that_turned_huge_or_into_a_proc_file_is_refused_unread_at_the_commit(self):
        cases = [
            ("grown to a sparse 3 GB", lambda path: os.truncate(path, 3 << 30), 59),
            ("now a link to /proc/self/pagemap",
             lambda path: (path.unlink(), path.symlink_to("/proc/self/pagemap")), 75),
        ]
        for what, change, number in cases:
            with self.case(f"the record file {what} before the commit"):
                app = self.prepared_app()
                trayface, face = self.start_docked(app)
                picture = app.read_skinpic()
                change(app.skinfont_path)
                names = sorted(path.name for path in app.data_dir.iterdir())
                self.commit_bigger_size(self.open_editor(face))
                box = self.wait_for_box(trayface)
                self.assertLess(faultcase.peak_memory_kib(trayface.pid), MEMORY_LIMIT_KIB)
                self.dismiss_box(trayface, box, number)
                self.assertIn("Skinfont.dat", trayface.stderr_text())
                self.assertEqual(sorted(path.name for path in app.data_dir.iterdir()), names)
                self.assertEqual(app.read_skinpic(), picture)

    def test_a_commit_puts_each_rename_on_the_disk_by_syncing_the_folder_after_it(self):
        if shutil.which("strace") is None:
            self.skipTest("strace not found (package strace)")
        with self.case("the folder synced after each rename"):
            app = self.prepared_app()
            trayface, face = self.start_docked(app)
            trace = Path(tempfile.mkdtemp(prefix="trayface-trace-")) / "calls"
            self.defer(shutil.rmtree, trace.parent, True)
            tracer = subprocess.Popen(
                ["strace", "-f", "-qq", "-y", "-p", str(trayface.pid), "-o", str(trace),
                 "-e", "trace=fdatasync,fsync,rename,renameat,renameat2"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.defer(tracer.wait, 10)
            self.defer(tracer.terminate)
            harness.wait_until(lambda: self.traced_by(trayface.pid) == tracer.pid, timeout=10,
                               message="strace did not attach")
            self.commit_bigger_size(self.open_editor(face))
            names = ("Skinfont.dat", "Skinpic.pic")
            try:
                harness.wait_until(lambda: not any(self.missing_call(trace, app, name) for name in names),
                                   timeout=5)
            except harness.HarnessTimeout:
                pass
            for name in names:
                self.assertIsNone(self.missing_call(trace, app, name), trace.read_text())
            self.expect_idle(trayface, 0.5)

    @staticmethod
    def missing_call(trace: Path, app: harness.AppDir, name: str) -> Optional[str]:
        """The first of the calls that put a save of the file on the disk, in their order,
        that the trace lacks: its content synced, the rename, then the folder synced."""
        calls = trace.read_text() if trace.exists() else ""
        data = re.escape(str(app.data_dir))
        position = 0
        for call in (rf"fdatasync\(\d+<{data}/{name}\.trayface-save-\w+>\) = 0",
                     rf'rename\("{data}/{name}\.trayface-save-\w+", "{data}/{name}"\) = 0',
                     rf"fsync\(\d+<{data}>\) = 0"):
            found = re.compile(call).search(calls, position)
            if found is None:
                return f"{name}: {call}"
            position = found.end()
        return None

    @staticmethod
    def traced_by(pid: int) -> int:
        for line in Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith("TracerPid:"):
                return int(line.split()[1])
        return 0


if __name__ == "__main__":
    unittest.main()
