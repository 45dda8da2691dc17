#!/usr/bin/env python3
"""trayface.exe under Wine side by side with a bare Win32 clock (bench/windows/bare_clock.cpp),
on one virtual display in a fresh Wine prefix: trayface.exe docked into the stand-in taskbar
(tests/windows/taskbar_fixture.exe), the bare clock as a top-level window of its own.

    bench/run_bench_windows.py [--build DIR] [--exe-build DIR] [--rounds N] [--rest SECONDS]
                               [--faces N[,N]] [--json FILE]

It builds what it runs first: trayface.exe with tools/windows.sh (into --exe-build, default
build-windows/), the fixture with tests/windows's project (into DIR/windows, as run.sh does)
and the bare clock and bench/windows/window_shown.cpp (into DIR/bench/windows). Each round
starts the fixture, then trayface.exe from a copy of the dist folder, then the bare clock, and
measures for each program, as its Wine process (the Unix process running the .exe):
  - start to shown: from just before the process is started until the window tree has its
    window visible (trayface's face as a child of the fixture's clock, the bare clock as a
    top-level window), as window_shown.exe, polling every 2 ms, sees it;
  - resident, proportional, private and anonymous memory (/proc/PID/smaps_rollup) 10 s after
    its start, and the proportional memory of the executable's own pages (/proc/PID/smaps);
  - CPU time and context switches of all its threads, short-lived ones included, over a
    window at rest (60 s), sampled every 50 ms: the samples in which anything switched are
    the moments it was awake; the switches of each thread go to stderr;
and the size of each executable (trayface.exe as installed, i.e. stripped). Figures are medians
over the rounds, printed in the Linux benchmark's table shape. --faces 3 runs the rounds again
with a taskbar on each of two more monitors (the fixture's secondary ones, on a display of three
monitors as the Windows stage of the tests has it): trayface with three faces, in a table of its
own. Python 3 standard library only.
"""

from __future__ import annotations

import argparse
import datetime
import json
import os
import platform
import select
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path
from typing import Optional

import run_bench
from run_bench import REPO_ROOT, Program, harness, ms, now_ns, stop

MINGW_CXX = "x86_64-w64-mingw32-g++-posix"
DOCKED_TITLE = "Form1"  # trayface's clock window
CLOCK_CLASS = "TrayClockWClass"
BARE_TITLE = "bare clock"
START_TIMEOUT_MS = 60_000
MEMORY_DELAY = run_bench.MEMORY_DELAY
# The bare clock goes where nothing of the fixture lies (its input window is at 100, 100).
BARE_CLOCK_AT = (500, 300)

ROWS = [
    ("start_ms", "start -> window shown (trayface: docked), ms", None),
    ("rss_mb", "resident memory after 10 s, MB", None),
    ("pss_mb", "proportional memory after 10 s, MB", ("ratio_reference", 2.0)),
    ("private_mb", "  its private part, MB", None),
    ("anonymous_mb", "  anonymous memory (heap, Wine's copies), MB", None),
    ("image_pss_mb", "  the executable's own pages, MB", None),
    ("cpu_ms", "CPU time per 60 s at rest, ms", None),
    ("cpu_ticks_ms", "  the same from utime+stime (10 ms ticks)", None),
    ("switches", "context switches per 60 s at rest", None),
    ("wakeups", "  of them voluntary: the wake-ups", ("at_most", 2)),
    ("awake", "  50-ms samples with any switch: moments awake", None),
    ("faces", "faces shown", None),
    ("threads", "threads", None),
    ("started_threads", "  threads started per 60 s at rest", None),
    ("exe_mb", "executable, MB", ("at_most", 19.7 / 2)),
]
PEERS = (("bare", "x bare"),)


def memory_kb(pid: int) -> dict:
    """Rss, Pss, the private pages (clean and dirty) and the anonymous ones, in kB. Wine reads
    an image whose sections are not page-aligned into anonymous memory instead of mapping it."""
    values = dict.fromkeys(("Rss", "Pss", "Private", "Anonymous"), 0)
    for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
        name, _, rest = line.partition(":")
        if name in ("Rss", "Pss", "Anonymous"):
            values[name] = int(rest.split()[0])
        elif name in ("Private_Clean", "Private_Dirty"):
            values["Private"] += int(rest.split()[0])
    return values


def image_pss_kb(pid: int, executable: Path) -> int:
    """The proportional memory of the mappings of the executable's own file: its pages the
    loader mapped and the process touched (or the kernel mapped around those it touched)."""
    total, inside = 0, False
    for line in Path(f"/proc/{pid}/smaps").read_text().splitlines():
        fields = line.split()
        if fields and "-" in fields[0] and len(fields) >= 5 and ":" not in fields[0]:
            inside = len(fields) >= 6 and fields[-1] == str(executable)
        elif inside and fields and fields[0] == "Pss:":
            total += int(fields[1])
    return total


def threads_now(pid: int) -> dict:
    """{thread id: (name, CPU ns, voluntary switches, involuntary switches)} of the live threads."""
    found = {}
    for task in Path(f"/proc/{pid}/task").iterdir():
        try:
            name = (task / "comm").read_text().strip()
            cpu_ns = int((task / "schedstat").read_text().split()[0])
            counts = {key: int(value) for key, _, value in
                      (line.partition(":") for line in (task / "status").read_text().splitlines())
                      if key in ("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")}
        except (FileNotFoundError, ProcessLookupError, ValueError):
            continue  # a thread that ended meanwhile
        found[int(task.name)] = (name, cpu_ns, counts["voluntary_ctxt_switches"], counts["nonvoluntary_ctxt_switches"])
    return found


class RestUsage:
    """CPU time and context switches of all the threads of a process over a window, those that
    start or end inside it included: Wine's processes start short-lived threads, whose counts
    a difference of two snapshots would miss. Sampled every 50 ms; a thread that ends counts
    with its last sample. The samples in which anything switched tell how often the process
    woke at all."""

    def __init__(self, pid: int):
        self.pid = pid
        self.first = threads_now(pid)
        self.last = dict(self.first)
        stat = Path(f"/proc/{pid}/stat").read_text()
        self.ticks_before = self._ticks(stat)
        self.ticks_after = self.ticks_before
        # Each call into the Wine server blocks its thread until the reply: one moment of work
        # (a tick and its paint) takes several switches, all within one sample.
        self.awake_samples = 0

    @staticmethod
    def _ticks(stat: str) -> int:
        fields = stat[stat.rindex(")") + 2:].split()
        return int(fields[11]) + int(fields[12])  # utime and stime of all threads, ended ones too

    def sample(self) -> None:
        before = self.switches()
        self.last.update(threads_now(self.pid))
        self.ticks_after = self._ticks(Path(f"/proc/{self.pid}/stat").read_text())
        if self.switches() != before:
            self.awake_samples += 1

    def switches(self) -> int:
        return sum(voluntary + involuntary for _, _, voluntary, involuntary in self.last.values())

    def per_thread(self) -> dict:
        """{thread: (CPU ns, voluntary, involuntary)} over the window."""
        result = {}
        for tid, (name, cpu_ns, voluntary, involuntary) in self.last.items():
            _, cpu_before, voluntary_before, involuntary_before = self.first.get(tid, (name, 0, 0, 0))
            result[f"{tid} {name}"] = (cpu_ns - cpu_before, voluntary - voluntary_before,
                                       involuntary - involuntary_before)
        return result

    @property
    def started_threads(self) -> int:
        return len(set(self.last) - set(self.first))


class Lines:
    """The lines a Windows console program writes to a pipe (CR LF under Wine), one at a time,
    each taken the moment it arrives."""

    def __init__(self, fd: int):
        self.fd = fd
        self.buffer = b""

    def next(self, timeout: float) -> Optional[str]:
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            readable, _, _ = select.select([self.fd], [], [], remaining)
            if readable:
                chunk = os.read(self.fd, 4096)
                if not chunk:
                    return None
                self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode(errors="replace").strip()


class Wine:
    """A fresh Wine prefix on its own display, its server kept running for the whole bench so
    that no program pays for starting it."""

    def __init__(self, folder: Path, display: harness.VirtualDisplay, locale_dir: Optional[Path]):
        self.loader = next((path for path in ("/usr/lib/wine/wine64", shutil.which("wine64"), shutil.which("wine"))
                            if path and os.access(path, os.X_OK)), None)
        self.server = next((path for path in ("/usr/lib/wine/wineserver64", "/usr/lib/wine/wineserver",
                                              shutil.which("wineserver")) if path and os.access(path, os.X_OK)), None)
        if not self.loader or not self.server:
            sys.exit("run_bench_windows: no wine64 and wineserver (packages wine64 and wine)")
        self.env = dict(display.env, WINEPREFIX=str(folder / "wineprefix"), WINEARCH="win64", WINEDEBUG="-all",
                        WINELOADER=self.loader, WINESERVER=self.server,
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        if locale_dir:
            # The Russian system the program is for: ANSI code page 1251, Russian texts.
            self.env.update(LOCPATH=str(locale_dir), LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8")

    def start(self, several_monitors: bool = False) -> "Wine":
        Path(self.env["WINEPREFIX"]).mkdir()
        subprocess.run([self.server, "-p"], env=self.env, check=True, timeout=30)
        subprocess.run([self.loader, "wineboot", "-i"], env=self.env, check=True, timeout=180,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if several_monitors:
            # Wine sees several monitors only through Xinerama; read as a session starts.
            subprocess.run([self.loader, "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "UseXRandR", "/d", "N",
                            "/f"], env=self.env, check=True, timeout=60, capture_output=True)
            subprocess.run([self.server, "-k"], env=self.env, check=False, timeout=30)
            subprocess.run([self.server, "-w"], env=self.env, check=False, timeout=30)
            subprocess.run([self.server, "-p"], env=self.env, check=True, timeout=30)
        return self

    def stop(self) -> None:
        subprocess.run([self.server, "-k"], env=self.env, check=False, timeout=30)

    def launch(self, executable: Path, *args: str, cwd: Optional[Path] = None) -> subprocess.Popen:
        return run_bench.launch([self.loader, str(executable), *args], self.env, cwd=cwd)


class ThreeMonitors:
    """Three monitors of 1024 x 768 side by side, the first the primary one, as the Windows stage
    of the tests has them (tests/windows/run.sh): a nested Xephyr with three screens and Xinerama
    on an Xvfb of their size, since Xvfb's own Xinerama puts every screen at the origin."""

    DESCRIPTION = "three monitors of 1024x768x24 (Xephyr with Xinerama on Xvfb)"

    def __init__(self):
        self.host = harness.VirtualDisplay(width=3 * 1024, height=768)
        self.process: Optional[subprocess.Popen] = None
        self.env: dict = {}

    def start(self) -> "ThreeMonitors":
        if shutil.which("Xephyr") is None:
            sys.exit("run_bench_windows: Xephyr not found (package xserver-xephyr)")
        self.host.start()
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xephyr", "+xinerama", "-displayfd", str(write_end), "-nolisten", "tcp",
             *(argument for left in (0, 1024, 2048) for argument in ("-screen", f"1024x768+{left}+0"))],
            env=self.host.env, pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = Lines(read_end).next(15.0)
        os.close(read_end)
        if not number or not number.isdigit():
            self.stop()
            raise harness.HarnessError("Xephyr did not report a display number")
        self.env = dict(self.host.env, DISPLAY=f":{number}")
        return self

    def stop(self) -> None:
        if self.process is not None:
            stop(self.process)
        self.host.stop()


def windows_path(path: Path) -> str:
    return "Z:" + str(path).replace("/", "\\")


class Bench:
    def __init__(self, args: argparse.Namespace):
        self.args = args
        self.build = Path(args.build).resolve()
        self.exe_build = Path(args.exe_build).resolve()
        self.tools = self.build / "bench" / "windows"
        self.fixture_bin = self.build / "windows" / "bin" / "taskbar_fixture.exe"
        self.temp = tempfile.TemporaryDirectory(prefix="trayface-bench-windows-")
        self.faces = 1  # of the rounds now run
        self.display = None
        self.wine: Optional[Wine] = None

    # -- building ------------------------------------------------------------------------------

    def build_everything(self) -> None:
        if shutil.which(MINGW_CXX) is None:
            sys.exit(f"run_bench_windows: {MINGW_CXX} not found (package g++-mingw-w64-x86-64-posix)")
        subprocess.run([str(REPO_ROOT / "tools" / "windows.sh")], check=True,
                       env=dict(os.environ, TRAYFACE_EXE_BUILD_DIR=str(self.exe_build)), stdout=sys.stderr)
        # The fixture as the Windows stage of the tests builds it (tests/windows/run.sh).
        fixture_build = self.build / "windows"
        subprocess.run(["cmake", "-S", str(REPO_ROOT / "tests" / "windows"), "-B", str(fixture_build), "-G", "Ninja",
                        f"-DCMAKE_TOOLCHAIN_FILE={REPO_ROOT / 'cmake' / 'mingw-w64-x86_64.cmake'}",
                        "-DCMAKE_BUILD_TYPE=Debug", "-DTRAYFACE_WERROR=ON"], check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", str(fixture_build), "--target", "taskbar_fixture", "probe"], check=True,
                       stdout=subprocess.DEVNULL)
        # The bench's own two programs, with the link options of any small Win32 program.
        self.tools.mkdir(parents=True, exist_ok=True)
        for source, gui in (("bare_clock.cpp", True), ("window_shown.cpp", False)):
            target = self.tools / Path(source).with_suffix(".exe").name
            flags = ["-std=c++20", "-O2", "-Wall", "-Wextra", "-Werror", "-static", "-s"] + (["-mwindows"] if gui else [])
            subprocess.run([MINGW_CXX, *flags, "-o", str(target), str(REPO_ROOT / "bench" / "windows" / source)],
                           check=True)

    def locale_dir(self) -> Optional[Path]:
        """ru_RU.UTF-8 compiled into the build tree, as run.sh does; None without the locale sources."""
        folder = self.build / "windows" / "locale"
        if not (folder / "ru_RU.UTF-8").is_dir() and shutil.which("localedef"):
            folder.mkdir(parents=True, exist_ok=True)
            subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8", str(folder / "ru_RU.UTF-8")],
                           check=False, capture_output=True)
        return folder if (folder / "ru_RU.UTF-8").is_dir() else None

    def __enter__(self) -> "Bench":
        several = any(faces > 1 for faces in self.args.faces)
        self.display = ThreeMonitors().start() if several else harness.VirtualDisplay().start()
        self.wine = Wine(Path(self.temp.name), self.display, self.locale_dir()).start(several)
        return self

    def faces_shown(self) -> int:
        listing = subprocess.run([self.wine.loader, str(self.fixture_bin.with_name("probe.exe")), "windows"], env=self.wine.env,
                                 capture_output=True, timeout=30).stdout.decode(errors="replace")
        return sum(1 for line in listing.splitlines()
                   if line.endswith("\tForm1") and line.split(" ")[4] == "1")

    def __exit__(self, *exc) -> None:
        for end in (self.wine and self.wine.stop, self.display and self.display.stop):
            if end:
                try:
                    end()
                except Exception:  # noqa: BLE001 - cleaning up after a failure must go on
                    pass
        self.temp.cleanup()

    # -- starting ------------------------------------------------------------------------------

    def start_shown(self, name: str, executable: Path, args: tuple, title: str, parent_class: Optional[str],
                    cwd: Optional[Path] = None) -> Program:
        """Starts the program once the watcher polls; its start is the time until it shows."""
        watcher = self.wine.launch(self.tools / "window_shown.exe", title, str(START_TIMEOUT_MS),
                                   *([parent_class] if parent_class else []))
        try:
            lines = Lines(watcher.stdout.fileno())
            if lines.next(60.0) != "ready":
                raise harness.HarnessError("window_shown.exe did not start")
            program = Program(name)
            program.started_ns = now_ns()
            program.process = self.wine.launch(executable, *args, cwd=cwd)
            line = lines.next(START_TIMEOUT_MS / 1000 + 5)
            shown_ns = now_ns()
            if line != "shown":
                raise harness.HarnessError(f"{name} did not show within {START_TIMEOUT_MS} ms ({line!r})")
            program.figures["start_ms"] = ms(shown_ns - program.started_ns)
            return program
        finally:
            stop(watcher)

    def start_fixture(self, folder: Path) -> subprocess.Popen:
        ready = folder / "fixture.ready"
        fixture = self.wine.launch(self.fixture_bin, windows_path(ready), windows_path(folder / "fixture.typed"),
                                   *(["secondary"] if self.faces > 1 else []))
        deadline = time.monotonic() + 60
        while not ready.exists():
            if fixture.poll() is not None or time.monotonic() > deadline:
                raise harness.HarnessError("the fixture taskbar did not start")
            time.sleep(0.05)
        return fixture

    # -- rounds --------------------------------------------------------------------------------

    def run_round(self, number: int) -> list:
        round_dir = Path(self.temp.name) / f"faces{self.faces}-round{number}"
        round_dir.mkdir()
        app = round_dir / "trayface"
        shutil.copytree(self.exe_build / "dist" / "trayface", app)
        fixture = None
        programs: list = []
        try:
            fixture = self.start_fixture(round_dir)
            programs.append(self.start_shown("trayface", app / "trayface.exe", (), DOCKED_TITLE, CLOCK_CLASS, cwd=app))
            programs.append(self.start_shown("bare", self.tools / "bare_clock.exe", tuple(map(str, BARE_CLOCK_AT)),
                                             BARE_TITLE, None))
            for program, executable in zip(programs, (app / "trayface.exe", self.tools / "bare_clock.exe")):
                program.figures["exe_mb"] = executable.stat().st_size / 1e6
            for program, executable in zip(programs, (app / "trayface.exe", self.tools / "bare_clock.exe")):
                if not program.running():
                    raise harness.HarnessError(f"{program.name} ended at start")
                delay = program.started_ns / 1e9 + MEMORY_DELAY - time.monotonic()
                if delay > 0:
                    time.sleep(delay)
                memory = memory_kb(program.pid)
                for key, field in (("rss_mb", "Rss"), ("pss_mb", "Pss"), ("private_mb", "Private"),
                                   ("anonymous_mb", "Anonymous")):
                    program.figures[key] = memory[field] / 1024
                program.figures["image_pss_mb"] = image_pss_kb(program.pid, executable) / 1024
            programs[0].figures["faces"] = self.faces_shown()
            if programs[0].figures["faces"] != self.faces:
                raise harness.HarnessError(f"trayface shows {programs[0].figures['faces']} faces, not {self.faces}")

            usages = {program.name: RestUsage(program.pid) for program in programs}
            deadline = time.monotonic() + self.args.rest
            while time.monotonic() < deadline:
                time.sleep(min(0.05, max(0.0, deadline - time.monotonic())))
                for usage in usages.values():
                    usage.sample()
            scale = 60.0 / self.args.rest
            for program in programs:
                usage = usages[program.name]
                threads = usage.per_thread()
                program.figures["cpu_ms"] = ms(sum(cpu for cpu, _, _ in threads.values())) * scale
                program.figures["cpu_ticks_ms"] = ((usage.ticks_after - usage.ticks_before) * 1000
                                                   / os.sysconf("SC_CLK_TCK") * scale)
                program.figures["switches"] = sum(v + i for _, v, i in threads.values()) * scale
                program.figures["wakeups"] = sum(v for _, v, _ in threads.values()) * scale
                program.figures["threads"] = len(threads_now(program.pid))
                program.figures["started_threads"] = usage.started_threads * scale
                program.figures["awake"] = usage.awake_samples * scale
                print(f"round {number}: {program.name} over {self.args.rest:g} s at rest, by thread "
                      "(CPU us, voluntary, involuntary switches): " + ", ".join(
                          f"{thread} ({cpu // 1000}, {v}, {i})" for thread, (cpu, v, i) in sorted(threads.items())
                          if v or i), file=sys.stderr)
            return programs
        finally:
            for program in programs:
                stop(program.process)
            stop(fixture)

    def run(self) -> dict:
        return run_bench.run_rounds(self.run_round, self.args.rounds, self.args.rest)


def describe_machine(rounds: int, rest: float, wine: Wine, screens: str = "Xvfb 1024x768x24") -> str:
    version = subprocess.run([wine.loader, "--version"], capture_output=True, text=True, env=wine.env).stdout.strip()
    model = ""
    try:
        model = next(line.split(":", 1)[1].strip() for line in Path("/proc/cpuinfo").read_text().splitlines()
                     if line.startswith("model name"))
    except (OSError, StopIteration):
        pass
    return (f"{datetime.datetime.now().astimezone():%Y-%m-%d %H:%M %Z}; {model}, {os.cpu_count()} CPUs; "
            f"Linux {platform.release()}; {version}; {screens}; medians of {rounds} round(s), "
            f"{rest:g} s at rest")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=str(REPO_ROOT / "build"),
                        help="the host build folder; the bench's Windows tools go under it (default: build/)")
    parser.add_argument("--exe-build", default=str(REPO_ROOT / "build-windows"),
                        help="trayface.exe's build folder (default: build-windows/)")
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--rest", type=float, default=60.0, help="seconds of the window at rest")
    parser.add_argument("--faces", default="1,3", type=lambda text: [int(n) for n in text.split(",")],
                        help="the faces of the runs, each in rounds of its own: 1 (the fixture's taskbar) "
                             "and 3 (with a taskbar on each of two other monitors); default 1,3")
    parser.add_argument("--json", help="also write every round's figures to this file")
    args = parser.parse_args()
    if args.rounds < 1 or args.rest <= 0:
        parser.error("--rounds and --rest need positive values")
    if not args.faces or any(faces not in (1, 3) for faces in args.faces):
        parser.error("--faces takes 1, 3 or 1,3")

    bench = Bench(args)
    bench.build_everything()
    results = {}
    with bench:
        for faces in args.faces:
            bench.faces = faces
            results[faces] = bench.run()
        machine = describe_machine(args.rounds, args.rest, bench.wine, ThreeMonitors.DESCRIPTION
                                   if isinstance(bench.display, ThreeMonitors) else "Xvfb 1024x768x24")
    print(machine)
    for faces, figures in results.items():
        if len(results) > 1:
            print(f"\ntrayface with {faces} face{'s' if faces > 1 else ''}:")
        print(run_bench.table(figures, ROWS, "trayface", PEERS))
    if args.json:
        Path(args.json).write_text(json.dumps(results if len(results) > 1 else results[args.faces[0]], indent=2))
    return 0


if __name__ == "__main__":
    sys.exit(main())
