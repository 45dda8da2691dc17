#!/usr/bin/env python3
"""trayface side by side with its peers on one virtual display: the built trayface (from a
throw-away application folder, docked into the stand-in taskbar), the bare Qt reference clock
(bench/reference_clock.cpp) and `xclock -digital -update 1` when it is installed.

    bench/run_bench.py [--build DIR] [--rounds N] [--rest SECONDS] [--quick] [--json FILE]
                       [--fonts DIR]        DIR's fonts beside the system's, for every program
    bench/run_bench.py --soak SECONDS       resident memory over a long run at rest
    bench/run_bench.py --faces [--rounds N] [--rest SECONDS]
                                            trayface alone with one face and with three (mate-panel
                                            with one and with three panels that have a clock)
    bench/run_bench.py --notifier [--rounds N] [--rest SECONDS]
                                            trayface as an icon of an X11 tray (trayer) and as a
                                            status-notifier item (the test's watcher fixture, which
                                            reads the icon again as hosts do)

Each round starts the three programs one after another and measures, for each:
  - start to the first painted window: from just before the process is started to the moment
    the screen shows the window with its text (for trayface: the docked face with its first
    text, and, apart, the docked face itself), as the probe (bench/probe.cpp) sees the pixels;
  - resident and proportional memory (/proc/PID/smaps_rollup) 10 s after its start;
  - CPU time and voluntary plus involuntary context switches of all its threads over a window
    at rest (60 s; all three rest side by side);
and for trayface: a click on the face to the mapped (and painted) menu, the menu's style
command to the painted style editor, and the editor's OK to both skin files on disk.
The figures are medians over the rounds. Python 3 standard library only.
"""

from __future__ import annotations

import argparse
import collections
import datetime
import json
import os
import platform
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path
from typing import Callable, Optional

REPO_ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO_ROOT / "tests" / "e2e"))
import harness  # noqa: E402
import panels  # noqa: E402

FACE_ORIGIN = (6, 8)  # picScr inside the docked window, in pixels at 96 dpi
FACE_SIZE = (38, 17)
REFERENCE_RECT = harness.Rect(100, 100, 58, 28)
XCLOCK_RECT = harness.Rect(301, 101, 220, 30)  # the inside of a window with a 1-pixel border
# The menu's first label (the style editor) and the editor's OK button, inside their windows,
# in pixels at 96 dpi.
STYLE_LABEL = harness.Rect(32, 8, 105, 17)
OK_BUTTON = harness.Rect(264, 192, 75, 23)
MENU_MINIMUM = (100, 100)  # smaller windows, such as tooltips, are not the menu
EDITOR_MINIMUM = (300, 200)  # nor, for the editor, the menu
REST_POINTER = (700, 500)  # over the bare root window, away from every window measured
MEMORY_DELAY = 10.0
START_TIMEOUT = 15.0


def now_ns() -> int:
    return time.monotonic_ns()  # CLOCK_MONOTONIC, the clock the probe and the reference use


def ms(nanoseconds: float) -> float:
    return nanoseconds / 1e6


# ---------------------------------------------------------------------------------------------
# The probe


class Probe:
    """bench/probe.cpp on the display: one command a line in, one event a line out."""

    def __init__(self, executable: Path, display: harness.VirtualDisplay):
        self.process = subprocess.Popen([str(executable), str(display.width), str(display.height)],
                                        env=display.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        self._buffer = b""
        self._lines: collections.deque = collections.deque()
        if self.next(timeout=10) != ["ready"]:
            raise harness.HarnessError("the probe did not start: " + self.process.stderr.read1().decode())

    def send(self, command: str) -> None:
        self.process.stdin.write(command.encode() + b"\n")
        self.process.stdin.flush()

    def next(self, timeout: float) -> Optional[list]:
        """The next event's words, or None when none comes within timeout seconds."""
        deadline = time.monotonic() + timeout
        while not self._lines:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            readable, _, _ = select.select([self.process.stdout], [], [], remaining)
            if not readable:
                continue
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise harness.HarnessError("the probe ended: " + self.process.stderr.read().decode())
            self._buffer += chunk
            *lines, self._buffer = self._buffer.split(b"\n")
            self._lines.extend(line.decode().split() for line in lines if line)
        words = self._lines.popleft()
        if words[0] == "error":
            raise harness.HarnessError("probe: " + " ".join(words[1:]))
        return words

    def expect(self, kind: str, timeout: float = 10.0) -> list:
        """Skips events up to the next one of the kind; HarnessTimeout when none comes."""
        deadline = time.monotonic() + timeout
        while True:
            words = self.next(max(0.0, deadline - time.monotonic()))
            if words is None:
                raise harness.HarnessTimeout(f"the probe reported no {kind} within {timeout} s")
            if words[0] == kind:
                return words

    def watch(self, rect: harness.Rect) -> "Frame":
        """Starts watching rect; returns its content now."""
        self.send("unwatch")
        self.skip_pending()
        self.send(f"watch {rect.x} {rect.y} {rect.width} {rect.height}")
        return Frame(self.expect("frame"))

    def skip_pending(self) -> None:
        """Drops the events that the commands sent so far have caused."""
        self.send("now")
        self.expect("now")

    def frames_until(self, accept: Callable[["Frame"], bool], timeout: float) -> "Frame":
        """The first frame from now on for which accept holds."""
        deadline = time.monotonic() + timeout
        while True:
            frame = Frame(self.expect("frame", max(0.0, deadline - time.monotonic())))
            if accept(frame):
                return frame

    def close(self) -> None:
        if self.process.poll() is None:
            try:
                self.send("quit")
                self.process.wait(5)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()


class Frame:
    """One content of the watched rectangle, as the probe reported it."""

    def __init__(self, words: list):
        self.time = int(words[1])
        self.hash = words[2]
        self.changed = int(words[3])
        self.colours = int(words[4])
        self.dominant = int(words[5])

    @property
    def shows_something_drawn(self) -> bool:
        """Changed, and not a plain fill: text or a picture is on it."""
        return self.changed > 0 and self.colours >= 2


def probe_hash(pixels) -> str:
    """The probe's hash of a frame: FNV-1a over the pixels as 0xRRGGBB words, row by row."""
    value = 14695981039346656037
    for red, green, blue in pixels:
        value = ((value ^ (red << 16 | green << 8 | blue)) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return f"{value:016x}"


def bare_picture(path: Path) -> Optional[tuple]:
    """(probe hash, (width, height)) of an uncompressed 24- or 32-bit BMP picture, as the screen
    shows it drawn one to one; None for any other file."""
    try:
        data = path.read_bytes()
        if data[:2] != b"BM":
            return None
        offset, = struct.unpack_from("<I", data, 10)
        width, height = struct.unpack_from("<ii", data, 18)
        bits, = struct.unpack_from("<H", data, 28)
        compression, = struct.unpack_from("<I", data, 30)
    except (OSError, struct.error):
        return None
    if bits not in (24, 32) or compression != 0 or width <= 0 or height == 0:
        return None
    step = bits // 8
    stride = (width * step + 3) & ~3
    rows = abs(height)
    if offset + stride * rows > len(data):
        return None

    def pixels():
        for y in range(rows):
            start = offset + stride * (rows - 1 - y if height > 0 else y)
            for x in range(width):
                blue, green, red = data[start + step * x:start + step * x + 3]
                yield red, green, blue
    return probe_hash(pixels()), (width, rows)


# ---------------------------------------------------------------------------------------------
# Processes and their figures


def launch(argv: list, env: dict, cwd: Optional[Path] = None) -> subprocess.Popen:
    """Every program measured starts the same way: stdout a pipe, stderr a file."""
    stderr = tempfile.TemporaryFile()
    return subprocess.Popen(argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=stderr, preexec_fn=harness._die_with_parent)


def stop(process: Optional[subprocess.Popen]) -> None:
    if process is not None and process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def memory_kb(pid: int) -> dict:
    """Rss, Pss and Private_Dirty in kB from /proc/PID/smaps_rollup. Pss shares each page among
    all the processes of the machine that map it, so it moves with what else runs; the private
    dirty pages (heap, stacks, written data) are the process's own whatever runs beside it."""
    values = {}
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        name, _, rest = line.partition(":")
        if name in ("Rss", "Pss", "Private_Dirty"):
            values[name] = int(rest.split()[0])
    return values


class Usage:
    """CPU time (ns on the CPU, all threads, from schedstat; and utime+stime ticks) and context
    switches (all threads) of a process at one moment."""

    def __init__(self, pid: int):
        self.cpu_ns = 0
        self.switches = 0
        self.voluntary = 0
        self.threads = 0
        for task in Path(f"/proc/{pid}/task").iterdir():
            try:
                self.cpu_ns += int((task / "schedstat").read_text().split()[0])
                for line in (task / "status").read_text().splitlines():
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        self.switches += int(line.split()[1])
                    if line.startswith("voluntary_ctxt_switches"):
                        self.voluntary += int(line.split()[1])
                self.threads += 1
            except (FileNotFoundError, ProcessLookupError):
                pass  # a thread that ended meanwhile
        stat = Path(f"/proc/{pid}/stat").read_text()
        fields = stat[stat.rindex(")") + 2:].split()
        self.ticks = int(fields[11]) + int(fields[12])  # utime and stime, fields 14 and 15


class Program:
    """One of the three programs in one round: how to start it, where it paints, its figures."""

    def __init__(self, name: str):
        self.name = name
        self.process: Optional[subprocess.Popen] = None
        self.started_ns = 0
        self.figures: dict = {}

    @property
    def pid(self) -> int:
        return self.process.pid

    def running(self) -> bool:
        return self.process is not None and self.process.poll() is None


# ---------------------------------------------------------------------------------------------
# The bench


class Bench:
    def __init__(self, args: argparse.Namespace):
        self.args = args
        build = Path(args.build).resolve()
        self.trayface_bin = build / "bin" / "trayface"
        self.taskbar_bin = build / "bin" / "trayface-standin-taskbar"
        self.reference_bin = build / "bench" / "trayface_reference_clock"
        self.probe_bin = build / "bench" / "trayface_bench_probe"
        for path in (self.trayface_bin, self.taskbar_bin, self.reference_bin, self.probe_bin):
            if not path.is_file():
                sys.exit(f"run_bench: {path} is missing; build first (ninja -C {build})")
        self.xclock = shutil.which("xclock")
        self.display: Optional[harness.VirtualDisplay] = None
        self.taskbar: Optional[harness.StandinTaskbar] = None
        self.probe: Optional[Probe] = None
        self.clock_rect: Optional[harness.Rect] = None
        self.temp = tempfile.TemporaryDirectory(prefix="trayface-bench-")

    def __enter__(self) -> "Bench":
        self.display = harness.VirtualDisplay().start()
        if self.args.fonts:
            self.display.env["FONTCONFIG_FILE"] = str(self.font_configuration(Path(self.args.fonts)))
        self.taskbar = harness.StandinTaskbar(self.display, executable=self.taskbar_bin).start()
        self.clock_rect = harness.geometry(self.display, self.taskbar.clock_id)
        self.probe = Probe(self.probe_bin, self.display)
        return self

    def __exit__(self, *exc) -> None:
        for end in (self.probe and self.probe.close, self.taskbar and self.taskbar.close,
                    self.display and self.display.stop):
            if end:
                try:
                    end()
                except Exception:  # noqa: BLE001 - cleaning up after a failure must go on
                    pass
        self.temp.cleanup()

    def font_configuration(self, folder: Path) -> Path:
        """A fontconfig setup of the system's fonts and those in folder, for every program
        measured, its cache built before anything is measured."""
        if not folder.is_dir():
            sys.exit(f"run_bench: no font folder {folder}")
        conf = Path(self.temp.name) / "fonts.conf"
        conf.write_text('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                        '  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>\n'
                        f"  <dir>{folder.resolve()}</dir>\n"
                        f"  <cachedir>{Path(self.temp.name) / 'fontcache'}</cachedir>\n</fontconfig>\n")
        subprocess.run(["fc-cache"], env=dict(os.environ, FONTCONFIG_FILE=str(conf)), check=True,
                       stdout=subprocess.DEVNULL)
        return conf

    # -- starting ------------------------------------------------------------------------------

    @staticmethod
    def wait_away_from_the_minute() -> None:
        """The stand-in taskbar and both clocks change their digits at the minute; a start
        measured across it could take the new digits for the first paint."""
        while time.localtime().tm_sec >= 56:
            time.sleep(0.2)

    def trayface_env(self, round_dir: Path) -> dict:
        env = dict(self.display.env)
        runtime = round_dir / "runtime"
        runtime.mkdir(mode=0o700)
        for folder in ("config", "cache", "data"):
            (round_dir / folder).mkdir()
        env.update(XDG_RUNTIME_DIR=str(runtime), XDG_CONFIG_HOME=str(round_dir / "config"),
                   XDG_CACHE_HOME=str(round_dir / "cache"), XDG_DATA_HOME=str(round_dir / "data"))
        return env

    def start_trayface(self, app: harness.AppDir, env: dict) -> Program:
        program = Program("trayface")
        clock = self.clock_rect
        picture = bare_picture(app.skinpic_path)
        size = picture[1] if picture else FACE_SIZE
        face = harness.Rect(clock.x + FACE_ORIGIN[0], clock.y + FACE_ORIGIN[1], *size)
        self.wait_away_from_the_minute()
        before = self.probe.watch(face)
        program.started_ns = now_ns()
        program.process = launch([str(app.executable)], env, cwd=app.path)
        # The docked face shows its picture, and its text as soon as it has printed any: the
        # face has text once it differs from the bare picture. Without a picture to compare
        # with, the text is the change that follows the docked face.
        docked = self.probe.frames_until(lambda frame: frame.hash != before.hash, START_TIMEOUT)
        text = docked
        bare = {picture[0]} if picture else {docked.hash}
        if docked.hash in bare:
            text = self.probe.frames_until(lambda frame: frame.hash not in bare | {before.hash}, START_TIMEOUT)
        self.probe.send("unwatch")
        program.figures["start_docked_ms"] = ms(docked.time - program.started_ns)
        program.figures["start_ms"] = ms(text.time - program.started_ns)
        return program

    def start_window_program(self, name: str, argv: list, rect: harness.Rect) -> Program:
        program = Program(name)
        self.wait_away_from_the_minute()
        self.probe.watch(rect)
        program.started_ns = now_ns()
        program.process = launch(argv, self.display.env)
        painted = self.probe.frames_until(lambda frame: frame.shows_something_drawn, START_TIMEOUT)
        self.probe.send("unwatch")
        program.figures["start_ms"] = ms(painted.time - program.started_ns)
        return program

    def start_reference(self) -> Program:
        rect = REFERENCE_RECT
        program = self.start_window_program(
            "reference", [str(self.reference_bin), "--at", str(rect.x), str(rect.y)], rect)
        line = harness._read_line(program.process.stdout.fileno(), 5.0) or ""
        if line.startswith("first-paint "):
            program.figures["start_self_ms"] = ms(int(line.split()[1]) - program.started_ns)
        return program

    def start_xclock(self) -> Program:
        rect = XCLOCK_RECT
        geometry = f"{rect.width}x{rect.height}+{rect.x - 1}+{rect.y - 1}"
        return self.start_window_program("xclock", [self.xclock, "-digital", "-update", "1", "-geometry", geometry],
                                         rect)

    # -- trayface's windows --------------------------------------------------------------------

    def measure_menu_and_editor(self, program: Program, app: harness.AppDir) -> None:
        """Click on the face to the menu, the style command to the editor, OK to the files."""
        clock = self.clock_rect
        face_centre = (clock.x + FACE_ORIGIN[0] + FACE_SIZE[0] // 2, clock.y + FACE_ORIGIN[1] + FACE_SIZE[1] // 2)
        menu = self.open_window(f"click {face_centre[0]} {face_centre[1]}", MENU_MINIMUM)
        if menu is None:
            print("run_bench: no menu opened on a click on the face", file=sys.stderr)
            return
        program.figures["menu_map_ms"], program.figures["menu_paint_ms"], menu_rect = menu
        point = self.style_command_point(menu_rect)
        editor = self.open_window(f"click {point[0]} {point[1]}", EDITOR_MINIMUM)
        if editor is None:
            print("run_bench: no style editor opened from the menu", file=sys.stderr)
            return
        program.figures["editor_map_ms"], program.figures["editor_paint_ms"], editor_rect = editor
        # Let the editor settle (the menu closes once the editor takes activation).
        time.sleep(1.0)
        ok = self.ok_button_point(editor_rect)
        self.probe.send(f"files {app.data_dir}")
        self.probe.skip_pending()
        self.probe.send(f"click {ok[0]} {ok[1]}")
        clicked = int(self.probe.expect("clicked")[1])
        landed: dict = {}
        deadline = time.monotonic() + 5
        while set(landed) != {"Skinfont.dat", "Skinpic.pic"} and time.monotonic() < deadline:
            words = self.probe.next(max(0.0, deadline - time.monotonic()))
            if words and words[0] == "file" and words[2] in ("Skinfont.dat", "Skinpic.pic"):
                landed.setdefault(words[2], int(words[1]))
        if len(landed) == 2:
            program.figures["commit_ms"] = ms(max(landed.values()) - clicked)
        else:
            print(f"run_bench: the OK click wrote only {sorted(landed)}", file=sys.stderr)

    def measure_rest_after_the_windows(self, program: Program) -> None:
        """Once the menu and the editor have closed, the clock is back to its rest: nothing of
        theirs may keep running, and their memory shows what opening them cost."""
        self.probe.send(f"move {REST_POINTER[0]} {REST_POINTER[1]}")
        self.probe.expect("moved")
        time.sleep(2.0)
        window = min(self.args.rest, 20.0)
        before = Usage(program.pid)
        time.sleep(window)
        after = Usage(program.pid)
        program.figures["after_cpu_ms"] = ms(after.cpu_ns - before.cpu_ns) * 60.0 / window
        program.figures["after_switches"] = (after.switches - before.switches) * 60.0 / window
        memory = memory_kb(program.pid)
        program.figures["after_rss_mb"] = memory["Rss"] / 1024
        program.figures["after_pss_mb"] = memory["Pss"] / 1024

    def open_window(self, action: str, minimum: tuple) -> Optional[tuple]:
        """(ms to mapped, ms to painted, rect) of the window that the action opens."""
        self.probe.send(f"watch-mapped {minimum[0]} {minimum[1]}")
        self.probe.skip_pending()
        self.probe.send(action)
        acted = int(self.probe.expect("clicked")[1])
        try:
            mapped = self.probe.expect("map", 5.0)
        except harness.HarnessTimeout:
            self.probe.send("unwatch")
            return None
        rect = harness.Rect(*(int(word) for word in mapped[3:7]))
        painted = self.probe.frames_until(lambda frame: frame.shows_something_drawn, 10.0)
        self.probe.send("unwatch")
        return ms(int(mapped[1]) - acted), ms(painted.time - acted), rect

    @staticmethod
    def style_command_point(menu: harness.Rect) -> tuple:
        return menu.x + STYLE_LABEL.centre[0], menu.y + STYLE_LABEL.centre[1]

    @staticmethod
    def ok_button_point(editor: harness.Rect) -> tuple:
        return editor.x + OK_BUTTON.centre[0], editor.y + OK_BUTTON.centre[1]

    # -- rounds --------------------------------------------------------------------------------

    def run_round(self, number: int) -> list:
        round_dir = Path(self.temp.name) / f"round{number}"
        round_dir.mkdir()
        app = harness.AppDir(self.trayface_bin)
        programs: list = []
        try:
            self.probe.send(f"move {REST_POINTER[0]} {REST_POINTER[1]}")
            self.probe.expect("moved")
            programs.append(self.start_trayface(app, self.trayface_env(round_dir)))
            programs.append(self.start_reference())
            if self.xclock:
                programs.append(self.start_xclock())
            for program in programs:
                if not program.running():
                    raise harness.HarnessError(f"{program.name} ended at start")

            for program in programs:
                delay = program.started_ns / 1e9 + MEMORY_DELAY - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
                memory = memory_kb(program.pid)
                program.figures["rss_mb"] = memory["Rss"] / 1024
                program.figures["pss_mb"] = memory["Pss"] / 1024
                program.figures["dirty_mb"] = memory["Private_Dirty"] / 1024

            before = {program.name: Usage(program.pid) for program in programs}
            time.sleep(self.args.rest)
            for program in programs:
                after = Usage(program.pid)
                start = before[program.name]
                scale = 60.0 / self.args.rest
                program.figures["cpu_ms"] = ms(after.cpu_ns - start.cpu_ns) * scale
                program.figures["cpu_ticks_ms"] = (after.ticks - start.ticks) * 1000 / os.sysconf("SC_CLK_TCK") * scale
                program.figures["switches"] = (after.switches - start.switches) * scale
                program.figures["wakeups"] = (after.voluntary - start.voluntary) * scale
                program.figures["threads"] = after.threads

            trayface = programs[0]
            self.measure_menu_and_editor(trayface, app)
            self.measure_rest_after_the_windows(trayface)
            return programs
        finally:
            for program in programs:
                stop(program.process)
            app.cleanup()

    def run(self) -> dict:
        return run_rounds(self.run_round, self.args.rounds, self.args.rest)

    def soak(self, seconds: float) -> None:
        """Resident memory of the three, at rest side by side, sampled over seconds."""
        round_dir = Path(self.temp.name) / "soak"
        round_dir.mkdir()
        app = harness.AppDir(self.trayface_bin)
        programs = [self.start_trayface(app, self.trayface_env(round_dir)), self.start_reference()]
        if self.xclock:
            programs.append(self.start_xclock())
        try:
            time.sleep(MEMORY_DELAY)
            interval = max(10.0, seconds / 10)
            start = time.monotonic()
            samples = {program.name: [] for program in programs}
            while True:
                elapsed = time.monotonic() - start
                for program in programs:
                    memory = memory_kb(program.pid)
                    samples[program.name].append((elapsed, memory["Rss"], memory["Pss"]))
                if elapsed >= seconds:
                    break
                time.sleep(min(interval, seconds - elapsed))
            print(f"resident memory at rest over {seconds:.0f} s, sampled every {interval:.0f} s (kB):")
            for name, rows in samples.items():
                rss = [row[1] for row in rows]
                print(f"  {name:10} Rss first {rss[0]}, last {rss[-1]}, max {max(rss)}, "
                      f"growth {rss[-1] - rss[0]:+d}; Pss growth {rows[-1][2] - rows[0][2]:+d}")
        finally:
            for program in programs:
                stop(program.process)
            app.cleanup()


# ---------------------------------------------------------------------------------------------
# One face and three


class FacesBench:
    """trayface alone on a display of its own with mate-panel, once where one panel has a clock
    and once where three have one: what each further face costs at rest."""

    COUNTS = (1, 3)

    def __init__(self, args: argparse.Namespace):
        self.args = args
        self.trayface_bin = Path(args.build).resolve() / "bin" / "trayface"
        if not self.trayface_bin.is_file():
            sys.exit(f"run_bench: {self.trayface_bin} is missing; build first")
        if not panels.available(panels.MatePanel):
            sys.exit("run_bench: --faces needs mate-panel (tools/setup.sh tests installs it)")
        self.temp = tempfile.TemporaryDirectory(prefix="trayface-bench-faces-")

    @staticmethod
    def name(count: int) -> str:
        return f"{count} face" + ("s" if count > 1 else "")

    def measure_at_rest(self, program: Program) -> None:
        """The memory of a started program MEMORY_DELAY after its start, then what it spends
        over the rest, per minute."""
        delay = program.started_ns / 1e9 + MEMORY_DELAY - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        memory = memory_kb(program.pid)
        program.figures.update(rss_mb=memory["Rss"] / 1024, pss_mb=memory["Pss"] / 1024,
                               dirty_mb=memory["Private_Dirty"] / 1024)
        before = Usage(program.pid)
        time.sleep(self.args.rest)
        after = Usage(program.pid)
        scale = 60.0 / self.args.rest
        program.figures.update(cpu_ms=ms(after.cpu_ns - before.cpu_ns) * scale,
                               switches=(after.switches - before.switches) * scale,
                               wakeups=(after.voluntary - before.voluntary) * scale, threads=after.threads)

    def measure(self, count: int, round_dir: Path) -> Program:
        program = Program(self.name(count))
        display = harness.VirtualDisplay().start()
        panel = panels.MatePanel(display, clocks=count)
        app = harness.AppDir(self.trayface_bin)
        try:
            panel.start()
            if len(panel.clock_windows) != count:
                raise harness.HarnessError(f"mate-panel shows {len(panel.clock_windows)} clocks, not {count}")
            env = dict(display.env)
            runtime = round_dir / "runtime"
            runtime.mkdir(mode=0o700)
            env.update(XDG_RUNTIME_DIR=str(runtime))
            program.started_ns = now_ns()
            program.process = launch([str(app.executable)], env, cwd=app.path)

            def docked() -> bool:
                faces = [window for window in harness.find_windows(display, pid=program.pid, visible_only=True)
                         if harness.parent(display, window) in panel.clock_windows]
                return len(faces) == count
            harness.wait_until(docked, START_TIMEOUT, interval=0.05, message=f"trayface did not show {count} faces")
            self.measure_at_rest(program)
            return program
        finally:
            stop(program.process)
            app.cleanup()
            panel.close()
            display.stop()

    def run_round(self, number: int) -> list:
        programs = []
        for count in self.COUNTS:
            round_dir = Path(self.temp.name) / f"round{number}-{count}"
            round_dir.mkdir()
            programs.append(self.measure(count, round_dir))
        return programs

    def run(self) -> dict:
        return run_rounds(self.run_round, self.args.rounds, self.args.rest)


class NotifierBench(FacesBench):
    """trayface alone on a display of its own, once as the icon in an X11 tray and once as a
    status-notifier item on a bus of its own: what the item costs at rest beside the tray's face."""

    NAMES = ("X11 tray face", "status-notifier face")

    def __init__(self, args: argparse.Namespace):
        self.args = args
        self.trayface_bin = Path(args.build).resolve() / "bin" / "trayface"
        if not self.trayface_bin.is_file():
            sys.exit(f"run_bench: {self.trayface_bin} is missing; build first")
        import test_notifier  # noqa: E402 (the e2e folder is on the path)
        if not panels.available(panels.Trayer) or not test_notifier.fixture_available():
            sys.exit("run_bench: --notifier needs trayer, dbus-daemon, python3-dbus and python3-gi")
        self.test_notifier = test_notifier
        self.temp = tempfile.TemporaryDirectory(prefix="trayface-bench-notifier-")

    def measure_one(self, name: str, round_dir: Path) -> Program:
        program = Program(name)
        display = harness.VirtualDisplay().start()
        tray = panels.Trayer(display) if name == self.NAMES[0] else None
        bus = self.test_notifier.SessionBus() if tray is None else None
        app = harness.AppDir(self.trayface_bin)
        try:
            env = dict(display.env)
            if tray is not None:
                tray.start()
            else:
                bus.start_watcher()
                env.update(bus.env)
            runtime = round_dir / "runtime"
            runtime.mkdir(mode=0o700)
            env.update(XDG_RUNTIME_DIR=str(runtime))
            program.started_ns = now_ns()
            program.process = launch([str(app.executable)], env, cwd=app.path)
            root = harness.root_window(display)

            def shown() -> bool:
                if bus is not None:
                    return bool(bus.items())
                return any(harness.parent(display, window) != root
                           for window in harness.find_windows(display, pid=program.pid, visible_only=True))
            harness.wait_until(shown, START_TIMEOUT, interval=0.05, message=f"trayface did not show its {name}")
            self.measure_at_rest(program)
            return program
        finally:
            stop(program.process)
            app.cleanup()
            if tray is not None:
                tray.close()
            if bus is not None:
                bus.close()
            display.stop()

    def run_round(self, number: int) -> list:
        programs = []
        for index, name in enumerate(self.NAMES):
            round_dir = Path(self.temp.name) / f"round{number}-{index}"
            round_dir.mkdir()
            programs.append(self.measure_one(name, round_dir))
        return programs


# ---------------------------------------------------------------------------------------------
# The table

ROWS = [
    # key, label, target (trayface's limit as (kind, value)): ratio to both peers, ratio to the
    # reference clock, a fixed bound in ms, or a count it may reach
    ("start_ms", "start -> first painted window, ms", ("ratio_reference", 1.5)),
    ("start_docked_ms", "  trayface: start -> docked face painted, text or not", None),
    ("start_self_ms", "  reference: start -> its own first-paint mark", None),
    ("rss_mb", "resident memory after 10 s, MB", None),
    ("pss_mb", "proportional memory after 10 s, MB", ("ratio_reference", 1.2)),
    ("dirty_mb", "  its private dirty part (heap, stacks), MB", None),
    ("cpu_ms", "CPU time per 60 s at rest, ms", ("ratio_peers", 1.0)),
    ("cpu_ticks_ms", "  the same from utime+stime (10 ms ticks)", None),
    ("switches", "context switches per 60 s at rest", ("ratio_peers", 1.0)),
    ("wakeups", "  of them voluntary: the wake-ups", ("at_most", 2)),
    ("threads", "threads", None),
    ("menu_map_ms", "click on the face -> menu mapped, ms", ("bound", 50)),
    ("menu_paint_ms", "click on the face -> menu painted, ms", None),
    ("editor_map_ms", "style command -> editor mapped, ms", None),
    ("editor_paint_ms", "style command -> editor painted, ms", ("bound", 300)),
    ("commit_ms", "OK -> both skin files on disk, ms", ("bound", 20)),
    ("after_cpu_ms", "after menu and editor closed: CPU per 60 s, ms", None),
    ("after_switches", "  and context switches per 60 s", None),
    ("after_rss_mb", "  and resident memory, MB", None),
    ("after_pss_mb", "  and proportional memory, MB", None),
]


# At rest, one face against three: the figures the faces bench takes, their targets against peers
# left out (the peer here is trayface itself).
FACES_ROWS = [(key, label, target if target and target[0] == "at_most" else None) for key, label, target in ROWS
              if key in ("rss_mb", "pss_mb", "dirty_mb", "cpu_ms", "switches", "wakeups", "threads")]


def medians(results: dict) -> dict:
    collected: dict = collections.defaultdict(lambda: collections.defaultdict(list))
    for round_figures in results["rounds"]:
        for name, figures in round_figures.items():
            for key, value in figures.items():
                collected[name][key].append(value)
    return {name: {key: statistics.median(values) for key, values in figures.items()}
            for name, figures in collected.items()}


def verdict(target: Optional[tuple], value: Optional[float], reference: Optional[float],
            xclock: Optional[float] = None, reference_label: str = "ref") -> str:
    if target is None or value is None:
        return ""
    kind, limit = target
    if kind == "bound":
        return f"< {limit} ms: " + ("met" if value < limit else "missed")
    if kind == "at_most":
        return f"<= {limit:g}: " + ("met" if value <= limit else "missed")
    peers = [reference] if kind == "ratio_reference" else [reference, xclock]
    ratios = [value / peer for peer in peers if peer]
    if not ratios:
        return ""
    met = all(ratio <= limit for ratio in ratios)
    who = reference_label if kind == "ratio_reference" else "both"
    return f"<= {limit:g} x {who}: " + ("met" if met else "missed")


LINUX_PEERS = (("reference", "x ref"), ("xclock", "x xclock"))


def run_rounds(run_round, rounds: int, rest: float) -> dict:
    """Runs run_round(number) for each round and keeps every program's figures, said per round."""
    kept = []
    for number in range(1, rounds + 1):
        programs = run_round(number)
        kept.append({program.name: program.figures for program in programs})
        print(f"round {number}: " + "; ".join(
            f"{name} " + ", ".join(f"{key} {value:.1f}" for key, value in figures.items())
            for name, figures in kept[-1].items()), file=sys.stderr, flush=True)
    return {"rounds": kept, "rest_seconds": rest}


def table(results: dict, rows: list = ROWS, subject: str = "trayface", peers: tuple = LINUX_PEERS) -> str:
    """The figures of the subject and its peers, one row each, with the subject's ratio to each
    peer and its target; peers are (name, ratio column heading), the first one the reference."""
    figures = medians(results)
    mine = figures.get(subject, {})
    theirs = [figures.get(name, {}) for name, _ in peers]

    def cell(value: Optional[float]) -> str:
        if value is None:
            return "-"
        return f"{value:.2f}" if abs(value) < 10 else f"{value:.1f}" if abs(value) < 1000 else f"{value:.0f}"

    def ratio(value: Optional[float], peer: Optional[float]) -> str:
        return f"{value / peer:.2f}" if value is not None and peer else "-"

    names = [subject] + [name for name, _ in peers]
    header = f"{'figure':52} " + " ".join(f"{name:>9}" for name in names) + " " + " ".join(
        f"{heading:>{max(6, len(heading))}}" for _, heading in peers) + "  target"
    lines = [header, "-" * len(header)]
    for key, label, target in rows:
        value, others = mine.get(key), [peer.get(key) for peer in theirs]
        if value is None and all(other is None for other in others):
            continue
        lines.append(f"{label:52} " + " ".join(f"{cell(v):>9}" for v in [value] + others) + " " + " ".join(
            f"{ratio(value, other):>{max(6, len(heading))}}" for other, (_, heading) in zip(others, peers))
            + f"  {verdict(target, value, *others, reference_label=peers[0][1].removeprefix('x '))}")
    # The spread between rounds tells how far a ratio near 1 can be trusted.
    reference = peers[0][0]
    for key, label in (("pss_mb", "proportional memory"), ("cpu_ms", "CPU at rest"),
                       ("switches", "context switches")):
        per_round = [figures[subject][key] / figures[reference][key] for figures in results["rounds"]
                     if figures.get(reference, {}).get(key)]
        if len(per_round) > 1:
            lines.append(f"{label}, {subject} / {reference} in each round: " + ", ".join(f"{r:.2f}" for r in per_round))
    return "\n".join(lines)


def describe_machine(rounds: int, rest: float, env: dict) -> str:
    model = ""
    try:
        model = next(line.split(":", 1)[1].strip() for line in Path("/proc/cpuinfo").read_text().splitlines()
                     if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    fonts = subprocess.run(["fc-list", ":", "family"], capture_output=True, text=True, env=env).stdout.splitlines()
    return (f"{datetime.datetime.now().astimezone():%Y-%m-%d %H:%M %Z}; {model}, {os.cpu_count()} CPUs; "
            f"Linux {platform.release()}; {len(set(fonts))} font families; Xvfb 1024x768x24; "
            f"medians of {rounds} round(s), {rest:g} s at rest")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(REPO_ROOT / "build"), help="the build folder (default: build/)")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--rest", type=float, default=60.0, help="seconds of the window at rest")
    parser.add_argument("--quick", action="store_true", help="one round with 10 s at rest")
    parser.add_argument("--json", help="also write every round's figures to this file")
    parser.add_argument("--fonts", metavar="DIR", help="add the fonts in DIR for every program measured")
    parser.add_argument("--soak", type=float, metavar="SECONDS", help="only sample resident memory over SECONDS")
    parser.add_argument("--faces", action="store_true",
                        help="only trayface, with one face and with three (MATE panels with clocks)")
    parser.add_argument("--notifier", action="store_true",
                        help="only trayface, in an X11 tray and as a status-notifier item")
    args = parser.parse_args()
    if args.quick:
        args.rounds, args.rest = 1, 10.0
    if args.rounds < 1 or args.rest <= 0:
        parser.error("--rounds and --rest need positive values")

    if args.faces:
        faces = FacesBench(args)
        results = faces.run()
        print(describe_machine(args.rounds, args.rest, dict(os.environ)) + "; mate-panel")
        print(table(results, FACES_ROWS, subject=faces.name(3), peers=((faces.name(1), "x 1 face"),)))
        if args.json:
            Path(args.json).write_text(json.dumps(results, indent=2))
        return 0

    if args.notifier:
        notifier = NotifierBench(args)
        results = notifier.run()
        print(describe_machine(args.rounds, args.rest, dict(os.environ)) + "; trayer, the watcher fixture")
        print(table(results, FACES_ROWS, subject=notifier.NAMES[1], peers=((notifier.NAMES[0], "x tray"),)))
        if args.json:
            Path(args.json).write_text(json.dumps(results, indent=2))
        return 0

    with Bench(args) as bench:
        if args.soak:
            bench.soak(args.soak)
            return 0
        results = bench.run()
        machine = describe_machine(args.rounds, args.rest, bench.display.env)
    print(machine)
    print(table(results))
    if args.json:
        Path(args.json).write_text(json.dumps(results, indent=2))
    return 0


if __name__ == "__main__":
    sys.exit(main())
