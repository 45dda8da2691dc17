"""Commits killed part-way: the commit loop (tests/faults/commit_loop.cpp) saves styles through
the call the style editor's commit makes, and gets kill -9 at random moments. After every kill
the record file holds 30 bytes that a round wrote (or the ones before) and the tail it had,
and the picture file is a complete BMP of the same round or the one before it."""

from __future__ import annotations

import fcntl
import os
import random
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import commit_rounds
import fault_figures
import skin_files

REPO_ROOT = Path(__file__).resolve().parents[2]
KILLS = int(os.environ.get("TRAYFACE_COMMIT_KILLS", "220"))
# Qt starts in some tens of milliseconds and a round takes about a millisecond; the kill
# falls anywhere in the first few dozen rounds.
LONGEST_DELAY = 0.03
STARTUP_TIMEOUT = 20.0
TAIL = b"\x00bytes after the record stay\xff"
# The user's own copies beside the skin files: no start-up and no save may touch them.
USERS_FILES = ("Skinpic.pic.backup", "Skinfont.dat.old-01", "Skinfont.dat.a1B2c3", "Skinpic.pic.Zz9yX8",
               "Skinfont.dat.bak", "Skinpic.pic~")
REPLACEMENT = ".trayface-save-"

figures = fault_figures.Figures("faults_commit_kills")


def setUpModule() -> None:
    figures.start()


def tearDownModule() -> None:
    figures.save()


def commit_loop_path() -> Path:
    return Path(os.environ.get("TRAYFACE_COMMIT_LOOP") or REPO_ROOT / "build" / "tests" / "trayface_commit_loop")


def installed_data() -> Path:
    binary = Path(os.environ.get("TRAYFACE_BIN") or REPO_ROOT / "build" / "bin" / "trayface")
    return binary.parent / "Data"


class Snapshot:
    """Which round wrote each file: (run, round), or the state before the runs began."""

    def __init__(self, record_from, picture_from):
        self.record_from = record_from
        self.picture_from = picture_from


class CommitKilledPartWay(unittest.TestCase):
    def setUp(self) -> None:
        if not commit_loop_path().is_file():
            self.fail(f"no commit loop at {commit_loop_path()} (set TRAYFACE_COMMIT_LOOP)")
        self.temp = Path(tempfile.mkdtemp(prefix="trayface-kills-"))
        self.addCleanup(shutil.rmtree, self.temp, True)
        self.app_dir = self.temp / "app"
        shutil.copytree(installed_data(), self.app_dir / "Data")
        self.record_path = self.app_dir / "Data" / "Skinfont.dat"
        self.picture_path = self.app_dir / "Data" / "Skinpic.pic"
        self.record_path.write_bytes(self.record_path.read_bytes()[:skin_files.RECORD_SIZE] + TAIL)
        self.runtime = self.temp / "runtime"
        self.runtime.mkdir(mode=0o700)
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=str(self.runtime))
        for name in USERS_FILES:
            (self.app_dir / "Data" / name).write_bytes(b"the user's " + name.encode())
        self.original_record = skin_files.decode_record(self.record_path.read_bytes())
        self.original_picture = skin_files.parse_bmp(self.picture_path.read_bytes())

    def start_loop(self, run: int) -> subprocess.Popen:
        process = subprocess.Popen([str(commit_loop_path()), str(self.app_dir), str(run)], env=self.env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        ready, _, _ = select.select([process.stdout], [], [], STARTUP_TIMEOUT)
        line = process.stdout.readline() if ready else b""
        if line.strip() != b"looping":
            process.kill()
            _, stderr = process.communicate()
            if process.returncode not in (-signal.SIGKILL, 0, 1):
                figures.add("crashes")
            elif not ready:
                figures.add("hangs")
            self.fail(f"run {run}: the commit loop did not start (exit {process.returncode}): "
                      f"{stderr.decode(errors='replace')}")
        return process

    def kill(self, process: subprocess.Popen, run: int) -> None:
        time.sleep(random.uniform(0, LONGEST_DELAY))
        process.send_signal(signal.SIGKILL)
        figures.add("kills")
        try:
            _, stderr = process.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            figures.add("hangs")
            raise
        if process.returncode != -signal.SIGKILL:
            if process.returncode < 0:
                figures.add("crashes")
            self.fail(f"run {run}: the commit loop ended by itself with {process.returncode}: "
                      f"{stderr.decode(errors='replace')}")

    def check_files(self, before: Snapshot, run: int) -> Snapshot:
        """What the files hold now, traced to rounds; a file no round wrote counts as torn."""
        record_bytes = self.record_path.read_bytes()
        if len(record_bytes) != skin_files.RECORD_SIZE + len(TAIL) or record_bytes[skin_files.RECORD_SIZE:] != TAIL:
            self.torn(run, f"the record file has {len(record_bytes)} bytes: {record_bytes!r}")
        record = skin_files.decode_record(record_bytes)
        record_from = commit_rounds.record_round(record)
        if record_from is None:
            if record != self.record_of(before.record_from):
                self.torn(run, f"the record {record} is neither the one before nor one a round wrote")
            record_from = before.record_from
        elif record_from[0] != run:
            if record_from != before.record_from:
                self.torn(run, f"the record of {record_from} came back")

        try:
            picture = skin_files.parse_bmp(self.picture_path.read_bytes())
        except skin_files.TornFile as error:
            self.torn(run, f"the picture file: {error}")
        if record_from == before.record_from:
            # The record is written first: while it has not changed, neither has the picture.
            picture_from = before.picture_from
            allowed = [picture_from]
        else:
            round_ = record_from[1]
            picture_from = None
            allowed = [(run, round_), (run, round_ - 1) if round_ > 1 else before.picture_from]
        for candidate in allowed:
            if picture == self.picture_of(candidate):
                picture_from = candidate
                break
        else:
            self.torn(run, f"the picture {picture.width}x{picture.height} {sorted(picture.colours)[:3]} "
                           f"is none of {allowed} (record of {record_from})")
        leftovers = sorted(path.name for path in self.app_dir.joinpath("Data").iterdir()
                           if path.name not in ("Skinfont.dat", "Skinpic.pic", "Timer.txt") + USERS_FILES)
        self.assertEqual([name for name in leftovers if REPLACEMENT not in name], [],
                         f"after the kill of run {run}: files of other names in Data")
        self.leftovers = leftovers
        self.check_users_files()
        return Snapshot(record_from, picture_from)

    def check_users_files(self) -> None:
        for name in USERS_FILES:
            self.assertEqual((self.app_dir / "Data" / name).read_bytes(), b"the user's " + name.encode(), name)

    def load(self) -> None:
        """What a start of the clock does to the Data folder before it reads the files."""
        result = subprocess.run([str(commit_loop_path()), "--load", str(self.app_dir)], env=self.env,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=STARTUP_TIMEOUT)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))

    def replacements(self) -> list:
        return sorted(path.name for path in self.app_dir.joinpath("Data").iterdir() if REPLACEMENT in path.name)

    def record_of(self, origin) -> skin_files.Record:
        return self.original_record if origin is None else commit_rounds.round_record(*origin)

    def picture_of(self, origin) -> skin_files.Bmp:
        return self.original_picture if origin is None else commit_rounds.round_picture(*origin)

    def torn(self, run: int, what: str) -> None:
        figures.add("torn")
        self.fail(f"after the kill of run {run}: {what}")

    def test_every_kill_leaves_whole_files(self) -> None:
        figures.add("cases")
        snapshot = Snapshot(None, None)
        changed = 0
        for run in range(1, KILLS + 1):
            process = self.start_loop(run)
            self.kill(process, run)
            after = self.check_files(snapshot, run)
            changed += after.record_from != snapshot.record_from
            snapshot = after
        # Most kills must land while the loop commits, not before its first round.
        self.assertGreater(changed, KILLS // 2, "the kills rarely fell inside the commit loop")
        print(f"{KILLS} kills, {changed} of them after at least one round; files left in Data: "
              f"{len(self.leftovers)} {self.leftovers[:5]}")
        # The next start removes what the killed saves left, and nothing of the user's.
        self.load()
        self.assertEqual(self.replacements(), [])
        self.check_users_files()

    def held_by_a_save(self, name: str) -> bool:
        try:
            fd = os.open(self.app_dir / "Data" / name, os.O_RDONLY)
        except FileNotFoundError:
            return False
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            return True
        finally:
            os.close(fd)
        return False

    def test_a_second_start_leaves_a_save_in_progress_alone(self) -> None:
        figures.add("cases")
        first = self.start_loop(1)
        self.addCleanup(first.kill)
        # Stopped part-way through a save: stop it until a replacement of its own lies in Data,
        # held by the save. Caught between creating the file and locking it, the save has not
        # claimed it yet: a start may take it then, and the save makes another.
        for _ in range(500):
            first.send_signal(signal.SIGSTOP)
            in_progress = [name for name in self.replacements() if self.held_by_a_save(name)]
            if in_progress:
                break
            first.send_signal(signal.SIGCONT)
            time.sleep(random.uniform(0, 0.002))
        else:
            self.fail("the commit loop was never caught with a save under way")
        contents = {name: (self.app_dir / "Data" / name).read_bytes() for name in in_progress}
        self.load()
        self.load()
        for name in in_progress:
            self.assertTrue((self.app_dir / "Data" / name).exists(), f"a start removed {name} of a save under way")
        first.send_signal(signal.SIGCONT)
        # The save goes on from where it stopped and the loop keeps committing.
        deadline = time.monotonic() + 5
        while any((self.app_dir / "Data" / name).exists() for name in contents) and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertEqual([name for name in contents if (self.app_dir / "Data" / name).exists()], [])
        time.sleep(0.1)
        self.assertIsNone(first.poll(), first.stderr.read().decode(errors="replace") if first.poll() is not None else "")
        self.kill(first, 1)
        self.check_files(Snapshot(None, None), 1)
        self.check_users_files()


if __name__ == "__main__":
    unittest.main()
