#!/usr/bin/env python3
"""What a new window on the display costs the docked clock: trayface docked into the stand-in
taskbar on a virtual display that holds 0, 1,000 and 6,000 other top-level windows, while new
ordinary windows are mapped one after another (each with its WM_CLASS, as programs make them),
and, apart, new panels (windows of the dock type, which may hold a host and are searched).

    bench/map_bench.py [--build DIR] [--windows 0,1000,6000] [--maps N]

For each count of windows on the display it prints trayface's CPU time (user and system, all
threads, from /proc) and its context switches per map. Figures, not a test: nothing is judged.
Python 3 standard library only (and the test harness).
"""

from __future__ import annotations

import argparse
import ctypes
import os
import sys
import time
from pathlib import Path

REPO_ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(REPO_ROOT / "tests" / "e2e"))
import harness  # noqa: E402
import xembed  # noqa: E402

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
XA_ATOM, XA_STRING, XA_WM_CLASS = 4, 31, 67


def cpu_and_switches(pid: int) -> tuple:
    """CPU seconds (user + system) and context switches (voluntary + involuntary) of the
    process's threads so far."""
    cpu = 0.0
    switches = 0
    for thread in os.listdir(f"/proc/{pid}/task"):
        fields = Path(f"/proc/{pid}/task/{thread}/stat").read_text().rsplit(")", 1)[1].split()
        cpu += (int(fields[11]) + int(fields[12])) / CLOCK_TICKS
        for line in Path(f"/proc/{pid}/task/{thread}/status").read_text().splitlines():
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                switches += int(line.split()[1])
    return cpu, switches


class Windows:
    """Top-level windows of our own on the display, over one Xlib connection."""

    def __init__(self, display: harness.VirtualDisplay):
        self.connection = xembed.Connection(display)
        lib = self.connection.lib
        lib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.lib = lib
        self.handle = self.connection.handle
        self.type = self.connection.atom("_NET_WM_WINDOW_TYPE")
        self.dock = self.connection.atom("_NET_WM_WINDOW_TYPE_DOCK")
        self.made: list = []

    def make(self, class_name: bytes, dock: bool = False) -> int:
        window = self.lib.XCreateSimpleWindow(self.handle, self.connection.root, 10, 10, 40, 30, 0, 0, 0)
        value = b"bench\0" + class_name + b"\0"
        self.lib.XChangeProperty(self.handle, window, XA_WM_CLASS, XA_STRING, 8, 0, value, len(value))
        if dock:
            atoms = (ctypes.c_ulong * 1)(self.dock)
            self.lib.XChangeProperty(self.handle, window, self.type, XA_ATOM, 32, 0,
                                     ctypes.cast(atoms, ctypes.c_char_p), 1)
        self.lib.XMapWindow(self.handle, window)
        self.made.append(window)
        return window

    def sync(self) -> None:
        self.lib.XSync(self.handle, 0)

    def destroy_all(self) -> None:
        for window in self.made:
            self.lib.XDestroyWindow(self.handle, window)
        self.made = []
        self.sync()


def wait_until_idle(trayface: harness.Trayface, quiet: float = 0.5, timeout: float = 120.0) -> None:
    """Until the process has used no CPU for a while."""
    deadline = time.monotonic() + timeout
    last = cpu_and_switches(trayface.pid)[0]
    while time.monotonic() < deadline:
        time.sleep(quiet)
        now = cpu_and_switches(trayface.pid)[0]
        if now == last:
            return
        last = now


def measure(trayface: harness.Trayface, windows: Windows, maps: int, dock: bool) -> tuple:
    """CPU milliseconds and context switches per map over maps new windows, 20 ms apart."""
    wait_until_idle(trayface)  # what earlier windows cost is over
    cpu_before, switches_before = cpu_and_switches(trayface.pid)
    for index in range(maps):
        windows.make(b"Panel" if dock else b"Ordinary%d" % index, dock=dock)
        windows.sync()
        time.sleep(0.02)
    wait_until_idle(trayface)
    cpu_after, switches_after = cpu_and_switches(trayface.pid)
    return (cpu_after - cpu_before) * 1000 / maps, (switches_after - switches_before) / maps


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(REPO_ROOT / "build"))
    parser.add_argument("--windows", default="0,1000,6000")
    parser.add_argument("--maps", type=int, default=200)
    options = parser.parse_args()
    os.environ.setdefault("TRAYFACE_BIN", str(Path(options.build) / "bin" / "trayface"))
    os.environ.setdefault("TRAYFACE_TASKBAR", str(Path(options.build) / "bin" / "trayface-standin-taskbar"))

    print(f"{'windows on the display':>24} {'ordinary map: CPU ms':>21} {'switches':>9} "
          f"{'panel map: CPU ms':>18} {'switches':>9}")
    for count in (int(value) for value in options.windows.split(",")):
        with harness.VirtualDisplay() as display, harness.StandinTaskbar(display) as taskbar, \
                harness.AppDir() as app, harness.Trayface(display, app) as trayface:
            del taskbar
            trayface.wait_for_window(class_name="trayface")
            windows = Windows(display)
            for index in range(count):
                windows.make(b"Background%d" % index)
            windows.sync()
            background = list(windows.made)
            windows.made = []
            ordinary = measure(trayface, windows, options.maps, dock=False)
            windows.destroy_all()
            panel = measure(trayface, windows, max(10, options.maps // 4), dock=True)
            windows.destroy_all()
            windows.made = background
            windows.destroy_all()
            print(f"{count:>24} {ordinary[0]:>21.3f} {ordinary[1]:>9.1f} {panel[0]:>18.3f} {panel[1]:>9.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
