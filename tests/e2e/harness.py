"""End-to-end test harness: virtual X displays, the stand-in taskbar, trayface processes in
throw-away application folders, and X helpers over xdotool, xwininfo, xprop and ImageMagick.

Python 3 standard library only. Every test module starts its own Xvfb, so modules run in
parallel under ctest without seeing each other's windows:

    import unittest
    import harness

    class ClockDocking(harness.DisplayTestCase):
        def test_docks_over_the_clock(self):
            taskbar = self.start_taskbar()
            app = self.make_app_dir()
            trayface = self.start_trayface(app)
            window = trayface.wait_for_window()
            clock = harness.geometry(self.display, taskbar.clock_id)
            ...

Paths come from the environment that tests/e2e/CMakeLists.txt sets: TRAYFACE_BIN (the built
trayface, with Data/ and Help/ beside it) and TRAYFACE_TASKBAR (the stand-in taskbar).
Window ids are plain ints throughout. What the Wine tests' harness shares with this one
(Rect, AppDir, wait_until, Capture and colours_close) is in harnesscore.py.
"""

from __future__ import annotations

import ctypes
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest
from pathlib import Path
from typing import Callable, Iterable, NamedTuple, Optional, Sequence, TypeVar, Union

import fixedtime
import harnesscore
from harnesscore import (Capture, Colour, HarnessError, HarnessTimeout, Rect, colours_close,  # noqa: F401
                         parse_ppm, wait_until)

REPO_ROOT = Path(__file__).resolve().parents[2]
DEFAULT_TRAYFACE_BIN = REPO_ROOT / "build" / "bin" / "trayface"
DEFAULT_TASKBAR_BIN = REPO_ROOT / "build" / "bin" / "trayface-standin-taskbar"

SCREEN_WIDTH = 1024
SCREEN_HEIGHT = 768

# The stand-in taskbar's colours and sizes (tools/standin-taskbar/palette.h, layout.h and
# segmentclock.h).
TASKBAR_COLOUR = (0x1F, 0x24, 0x30)
NOTIFY_AREA_COLOUR = (0x2E, 0x36, 0x48)
TRAY_ICON_COLOUR = (0x7F, 0xB2, 0x4A)
CLOCK_BACKGROUND_COLOUR = (0xC0, 0x39, 0x2B)
CLOCK_DIGIT_COLOUR = (0xFF, 0xF2, 0xA8)
TASKBAR_DEFAULT_HEIGHT = 30
CLOCK_DEFAULT_WIDTH = 60
CLOCK_DEFAULT_HEIGHT = 30
TRAY_ICONS_WIDTH = 44  # the notification area is this much wider than the clock
CLOCK_FACE_MARGIN = 2  # every edge of the clock keeps this many pixels of background

T = TypeVar("T")


def trayface_path() -> Path:
    """The built trayface: TRAYFACE_BIN, else build/bin/trayface of the repository."""
    return Path(os.environ.get("TRAYFACE_BIN") or DEFAULT_TRAYFACE_BIN)


def standin_taskbar_path() -> Path:
    """The stand-in taskbar: TRAYFACE_TASKBAR, else build/bin/trayface-standin-taskbar."""
    return Path(os.environ.get("TRAYFACE_TASKBAR") or DEFAULT_TASKBAR_BIN)


# ---------------------------------------------------------------------------------------------
# Processes


def _die_with_parent() -> None:
    """Runs in the child before exec: a killed test runner takes its X servers along."""
    pr_set_pdeathsig = 1
    try:
        ctypes.CDLL(None, use_errno=True).prctl(pr_set_pdeathsig, signal.SIGKILL)
    except (OSError, AttributeError):
        pass


def _end_process(process: subprocess.Popen, timeout: float) -> int:
    """SIGTERM, then SIGKILL if the process is still there after timeout seconds."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    return process.returncode


def _read_line(fd: int, timeout: float) -> Optional[str]:
    """One line from a pipe, or None when it closes or the time runs out first."""
    deadline = time.monotonic() + timeout
    data = b""
    while b"\n" not in data:
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            return None
        readable, _, _ = select.select([fd], [], [], remaining)
        if not readable:
            continue
        chunk = os.read(fd, 4096)
        if not chunk:
            return None
        data += chunk
    return data.split(b"\n", 1)[0].decode(errors="replace")


def _tail(path: Path, limit: int = 4000) -> str:
    try:
        return path.read_text(errors="replace")[-limit:]
    except OSError:
        return ""


class VirtualDisplay:
    """An Xvfb server of its own (1024x768x24, 96 dpi, no TCP), picked with -displayfd so that
    parallel tests never share a display. `env` is the environment for programs on it."""

    def __init__(self, width: int = SCREEN_WIDTH, height: int = SCREEN_HEIGHT, depth: int = 24,
                 dpi: int = 96, timeout: float = 15.0):
        self.width = width
        self.height = height
        self.depth = depth
        self.dpi = dpi
        self.timeout = timeout
        self.number: Optional[int] = None
        self.env: dict = {}
        self._process: Optional[subprocess.Popen] = None
        self._log_dir: Optional[tempfile.TemporaryDirectory] = None

    @property
    def name(self) -> str:
        return f":{self.number}"

    @property
    def rect(self) -> Rect:
        return Rect(0, 0, self.width, self.height)

    def start(self) -> "VirtualDisplay":
        if shutil.which("Xvfb") is None:
            raise HarnessError("Xvfb is not installed (apt-get install xvfb)")
        self._log_dir = tempfile.TemporaryDirectory(prefix="trayface-xvfb-")
        log = Path(self._log_dir.name) / "xvfb.log"
        read_end, write_end = os.pipe()
        try:
            with open(log, "wb") as log_file:
                self._process = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end),
                     "-screen", "0", f"{self.width}x{self.height}x{self.depth}",
                     "-dpi", str(self.dpi), "-nolisten", "tcp", "-noreset"],
                    stdin=subprocess.DEVNULL, stdout=log_file, stderr=subprocess.STDOUT,
                    pass_fds=(write_end,), preexec_fn=_die_with_parent)
            os.close(write_end)
            write_end = -1
            line = _read_line(read_end, self.timeout)
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)
        if line is None or not line.strip().isdigit():
            self.stop()
            raise HarnessError(f"Xvfb did not report a display number:\n{_tail(log)}")
        self.number = int(line.strip())
        self.env = self._environment()
        return self

    def _environment(self) -> dict:
        env = dict(os.environ)
        for variable in ("WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(variable, None)
        env["DISPLAY"] = self.name
        env["QT_QPA_PLATFORM"] = "xcb"
        return env

    def stop(self) -> None:
        if self._process is not None:
            _end_process(self._process, 5.0)
            self._process = None
        if self._log_dir is not None:
            self._log_dir.cleanup()
            self._log_dir = None

    @property
    def running(self) -> bool:
        return self._process is not None and self._process.poll() is None

    def __enter__(self) -> "VirtualDisplay":
        return self.start()

    def __exit__(self, *exc) -> None:
        self.stop()


class _ChildProcess:
    """What the wrappers of our child processes share: the process and its state."""

    _process: Optional[subprocess.Popen] = None

    @property
    def pid(self) -> Optional[int]:
        return self._process.pid if self._process else None

    @property
    def running(self) -> bool:
        return self._process is not None and self._process.poll() is None

    @property
    def returncode(self) -> Optional[int]:
        return self._process.poll() if self._process else None


class StandinTaskbar(_ChildProcess):
    """The stand-in taskbar (tools/standin-taskbar) on a display. start() returns once it has
    drawn its windows; their ids are taskbar_id, notify_id and clock_id (None with --no-clock).
    Extra arguments go to the program: "--height", "40", "--top", "--no-clock", ..."""

    def __init__(self, display: VirtualDisplay, *args: str, executable: Union[str, Path, None] = None,
                 ready_timeout: float = 15.0):
        self.display = display
        self.args = list(args)
        self.executable = Path(executable) if executable else standin_taskbar_path()
        self.ready_timeout = ready_timeout
        self.taskbar_id: Optional[int] = None
        self.notify_id: Optional[int] = None
        self.clock_id: Optional[int] = None
        self._process: Optional[subprocess.Popen] = None
        self._stderr_dir: Optional[tempfile.TemporaryDirectory] = None

    def start(self) -> "StandinTaskbar":
        if self.running:
            raise HarnessError("the stand-in taskbar is already running")
        if not self.executable.is_file():
            raise HarnessError(f"no stand-in taskbar at {self.executable} (set TRAYFACE_TASKBAR)")
        self._stderr_dir = tempfile.TemporaryDirectory(prefix="trayface-taskbar-")
        stderr_path = Path(self._stderr_dir.name) / "stderr"
        with open(stderr_path, "wb") as stderr_file:
            self._process = subprocess.Popen(
                [str(self.executable), *self.args], env=dict(self.display.env, **fixedtime.environment()),
                stdin=subprocess.DEVNULL,
                stdout=subprocess.PIPE, stderr=stderr_file, preexec_fn=_die_with_parent)
        line = _read_line(self._process.stdout.fileno(), self.ready_timeout)
        fields = (line or "").split()
        if len(fields) != 4 or fields[0] != "ready":
            self.kill()
            raise HarnessError(f"the stand-in taskbar did not get ready (said {line!r}):\n"
                               f"{self.stderr_text()}")
        self.taskbar_id, self.notify_id = int(fields[1]), int(fields[2])
        self.clock_id = int(fields[3]) or None
        return self

    def stderr_text(self) -> str:
        return _tail(Path(self._stderr_dir.name) / "stderr") if self._stderr_dir else ""

    def stop(self, timeout: float = 5.0) -> int:
        """SIGTERM and wait; returns the exit code (SIGKILL after timeout seconds)."""
        return self._finish(lambda process: _end_process(process, timeout))

    def kill(self) -> int:
        """SIGKILL, as if it crashed; returns the (negative) exit code."""
        def kill(process: subprocess.Popen) -> int:
            if process.poll() is None:
                process.kill()
            return process.wait()
        return self._finish(kill)

    def _finish(self, end: Callable[[subprocess.Popen], int]) -> int:
        if self._process is None:
            raise HarnessError("the stand-in taskbar was not started")
        code = end(self._process)
        if self._process.stdout:
            self._process.stdout.close()
        return code

    def restart(self, *args: str) -> "StandinTaskbar":
        """Stops it (if running) and starts it again, with new arguments if any are given.
        The X server may hand the new windows the ids the old ones had."""
        if self.running:
            self.stop()
        if args:
            self.args = list(args)
        self._cleanup_files()
        return self.start()

    def _cleanup_files(self) -> None:
        if self._stderr_dir is not None:
            self._stderr_dir.cleanup()
            self._stderr_dir = None

    def close(self) -> None:
        if self._process is not None:
            self.stop()
        self._cleanup_files()

    def __enter__(self) -> "StandinTaskbar":
        return self.start()

    def __exit__(self, *exc) -> None:
        self.close()


class AppDir(harnesscore.AppDir):
    """A throw-away application folder: a copy of the built trayface (TRAYFACE_BIN) with the
    Data/ and Help/ folders that lie beside it. Tests change its files freely."""

    def __init__(self, source: Union[str, Path, None] = None):
        binary = Path(source) if source else trayface_path()
        if not binary.is_file():
            raise HarnessError(f"no trayface binary at {binary} (set TRAYFACE_BIN)")
        self.executable_name = binary.name
        super().__init__(binary)

    def copy_into(self, folder: Path) -> None:
        folder.mkdir()
        shutil.copy2(self.source, folder / self.source.name)
        for name in ("Data", "Help"):
            if (self.source.parent / name).is_dir():
                shutil.copytree(self.source.parent / name, folder / name)


class Trayface(_ChildProcess):
    """The copied trayface running on a display. It gets private XDG_RUNTIME_DIR (mode 0700),
    XDG_CONFIG_HOME, XDG_CACHE_HOME and XDG_DATA_HOME folders, so single-instance locks and
    settings never clash between tests. stdout and stderr are kept in files."""

    def __init__(self, display: VirtualDisplay, app_dir: AppDir, *args: str,
                 env: Optional[dict] = None, cwd: Union[str, Path, None] = None):
        self.display = display
        self.app_dir = app_dir
        self.args = list(args)
        self.extra_env = dict(env or {})
        self.cwd = Path(cwd) if cwd else app_dir.path
        self._process: Optional[subprocess.Popen] = None
        self._private = tempfile.TemporaryDirectory(prefix="trayface-run-")
        private = Path(self._private.name)
        self.runtime_dir = private / "runtime"
        self.runtime_dir.mkdir(mode=0o700)
        os.chmod(self.runtime_dir, 0o700)
        for folder in ("config", "cache", "data"):
            (private / folder).mkdir()
        self._stdout_path = private / "stdout"
        self._stderr_path = private / "stderr"

    @property
    def env(self) -> dict:
        private = Path(self._private.name)
        env = dict(self.display.env)
        env.update(XDG_RUNTIME_DIR=str(self.runtime_dir), XDG_CONFIG_HOME=str(private / "config"),
                   XDG_CACHE_HOME=str(private / "cache"), XDG_DATA_HOME=str(private / "data"))
        env.update(fixedtime.environment())
        env.update(self.extra_env)
        return env

    def start(self) -> "Trayface":
        if self.running:
            raise HarnessError("trayface is already running")
        with open(self._stdout_path, "ab") as stdout_file, open(self._stderr_path, "ab") as stderr_file:
            self._process = subprocess.Popen(
                [str(self.app_dir.executable), *self.args], env=self.env, cwd=self.cwd,
                stdin=subprocess.DEVNULL, stdout=stdout_file, stderr=stderr_file,
                preexec_fn=_die_with_parent)
        return self

    def wait(self, timeout: float = 10.0) -> int:
        """Waits for it to exit and returns the exit code; HarnessTimeout if it keeps running."""
        if self._process is None:
            raise HarnessError("trayface was not started")
        try:
            return self._process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessTimeout(f"trayface still runs after {timeout} s\nstderr:\n{self.stderr_text()}") from None

    def terminate(self, timeout: float = 5.0) -> int:
        """SIGTERM, SIGKILL after timeout seconds; returns the exit code."""
        if self._process is None:
            raise HarnessError("trayface was not started")
        return _end_process(self._process, timeout)

    def kill(self) -> int:
        if self._process is None:
            raise HarnessError("trayface was not started")
        if self._process.poll() is None:
            self._process.kill()
        return self._process.wait()

    def stdout_text(self) -> str:
        return self._stdout_path.read_text(errors="replace") if self._stdout_path.exists() else ""

    def stderr_text(self) -> str:
        return self._stderr_path.read_text(errors="replace") if self._stderr_path.exists() else ""

    def windows(self, visible_only: bool = True) -> list:
        """Its top-level windows (by _NET_WM_PID)."""
        if self.pid is None:
            return []
        return find_windows(self.display, pid=self.pid, visible_only=visible_only)

    def wait_for_window(self, timeout: float = 15.0, visible_only: bool = True, **criteria) -> int:
        """Its first window that shows up (optionally also matching find_windows criteria)."""
        def found() -> Optional[int]:
            if not self.running:
                raise HarnessError(f"trayface exited with {self.returncode} while a window was awaited\n"
                                   f"stderr:\n{self.stderr_text()}")
            windows = find_windows(self.display, pid=self.pid, visible_only=visible_only, **criteria)
            return windows[0] if windows else None
        return wait_until(found, timeout, message="no window of trayface appeared")

    def close(self) -> None:
        if self._process is not None and self._process.poll() is None:
            self.terminate()
        self._private.cleanup()

    def __enter__(self) -> "Trayface":
        return self.start()

    def __exit__(self, *exc) -> None:
        self.close()


class DisplayTestCase(unittest.TestCase):
    """A TestCase whose class shares one VirtualDisplay (self.display). The start_* and make_*
    helpers stop and delete what they make when the test ends."""

    display: VirtualDisplay

    @classmethod
    def setUpClass(cls) -> None:
        super().setUpClass()
        cls.display = VirtualDisplay().start()
        cls.addClassCleanup(cls.display.stop)

    def start_taskbar(self, *args: str) -> StandinTaskbar:
        taskbar = StandinTaskbar(self.display, *args).start()
        self.addCleanup(taskbar.close)
        return taskbar

    def make_app_dir(self) -> AppDir:
        app_dir = AppDir()
        self.addCleanup(app_dir.cleanup)
        return app_dir

    def start_trayface(self, app_dir: AppDir, *args: str, **kwargs) -> Trayface:
        trayface = Trayface(self.display, app_dir, *args, **kwargs).start()
        self.addCleanup(trayface.close)
        return trayface


# ---------------------------------------------------------------------------------------------
# X helpers. Each takes the VirtualDisplay first.


def run_tool(display: VirtualDisplay, *command: str, check: bool = True, timeout: float = 15.0,
             locale: Optional[str] = None) -> subprocess.CompletedProcess:
    """Runs an X client tool on the display and returns the finished process (text output,
    UTF-8); locale sets LC_ALL for it."""
    env = display.env if locale is None else dict(display.env, LC_ALL=locale)
    try:
        result = subprocess.run(list(command), env=env, capture_output=True, text=True, encoding="utf-8",
                                timeout=timeout, errors="replace")
    except subprocess.TimeoutExpired:
        raise HarnessError(f"{' '.join(command)} hung for {timeout} s") from None
    if check and result.returncode != 0:
        raise HarnessError(f"{' '.join(command)} failed ({result.returncode}): {result.stderr.strip()}")
    return result


_QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')


def _unquote(text: str) -> str:
    """The string xprop printed between quotes in the C locale: octal escapes stand for the
    bytes of UTF-8 (or, from old clients, Latin-1) text."""
    raw = bytearray()
    position = 0
    while position < len(text):
        if text[position] == "\\" and position + 1 < len(text):
            octal = re.match(r"[0-7]{3}", text[position + 1:position + 4])
            if octal:
                raw.append(int(octal.group(0), 8))
                position += 4
                continue
            raw += {"n": b"\n", "t": b"\t"}.get(text[position + 1], text[position + 1].encode())
            position += 2
            continue
        raw += text[position].encode()
        position += 1
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("latin-1")


def _xprop(display: VirtualDisplay, window: int, *names: str) -> Optional[dict]:
    """The named properties as xprop prints their values (None for a missing property); None
    when the window does not exist."""
    # The C locale makes xprop escape every byte beyond ASCII the same way.
    result = run_tool(display, "xprop", "-id", hex(window), *names, check=False, locale="C")
    if result.returncode != 0:
        return None
    values: dict = {name: None for name in names}
    current = None
    for line in result.stdout.splitlines():
        if line[:1].isspace() and current is not None:
            # Structured properties (WM_HINTS, WM_NORMAL_HINTS) continue on indented lines.
            values[current] = (values[current] + "\n" + line.strip()).strip()
            continue
        current = None
        match = re.match(r"^(\w+)(?:\([^)]*\))?\s*(?:=\s*|:\s*)(.*)$", line)
        if match and match.group(1) in values and "not found" not in match.group(2) \
                and "no such atom" not in match.group(2):
            current = match.group(1)
            values[current] = match.group(2)
    return values


def get_property(display: VirtualDisplay, window: int, name: str) -> Optional[str]:
    """A property's value as xprop prints it in the C locale (e.g. '"inst", "Class"', '1234',
    or several lines for WM_HINTS), or None when the window lacks it."""
    values = _xprop(display, window, name)
    return values.get(name) if values else None


def window_class(display: VirtualDisplay, window: int) -> Optional[tuple]:
    """(instance, class) from WM_CLASS, or None when the window has none."""
    value = get_property(display, window, "WM_CLASS")
    if value is None:
        return None
    parts = [_unquote(part) for part in _QUOTED.findall(value)]
    return (parts + ["", ""])[0], (parts + ["", ""])[1]


def window_name(display: VirtualDisplay, window: int) -> Optional[str]:
    """_NET_WM_NAME, else WM_NAME, or None."""
    values = _xprop(display, window, "_NET_WM_NAME", "WM_NAME")
    if not values:
        return None
    for name in ("_NET_WM_NAME", "WM_NAME"):
        quoted = _QUOTED.findall(values[name] or "")
        if quoted:
            return _unquote(quoted[0])
    return None


def window_pid(display: VirtualDisplay, window: int) -> Optional[int]:
    value = get_property(display, window, "_NET_WM_PID")
    return int(value) if value and value.strip().isdigit() else None


def _posix_regex_literal(text: str) -> str:
    """text as a POSIX extended regular expression that matches just itself."""
    return re.sub(r"([.\[\]\\()*+?{}|^$])", r"\\\1", text)


def find_windows(display: VirtualDisplay, *, class_name: Optional[str] = None,
                 instance: Optional[str] = None, name: Optional[str] = None, pid: Optional[int] = None,
                 visible_only: bool = False) -> list:
    """Windows anywhere in the tree matching every criterion given: class_name and instance
    are the two WM_CLASS parts, name the title (_NET_WM_NAME, else WM_NAME), pid the
    _NET_WM_PID; strings compare exactly and case-sensitively. Parents come before children."""
    if class_name is None and instance is None and name is None and pid is None:
        raise ValueError("find_windows needs at least one criterion")
    if class_name is not None or instance is not None or pid is not None:
        # xdotool matches case-insensitive regular expressions; it only narrows the
        # candidates down, and the exact comparisons below decide.
        command = ["xdotool", "search"]
        if visible_only:
            command.append("--onlyvisible")
        if class_name is not None:
            command += ["--class", f"^{_posix_regex_literal(class_name)}$"]
        elif instance is not None:
            command += ["--classname", f"^{_posix_regex_literal(instance)}$"]
        else:
            command += ["--pid", str(pid)]
        result = run_tool(display, *command, check=False)
        if result.returncode not in (0, 1):
            raise HarnessError(f"xdotool search failed: {result.stderr.strip()}")
        candidates = [int(word) for word in result.stdout.split()]
    else:
        # xdotool looks at WM_NAME only; the tree gives every window's title in one go.
        candidates = [node.id for node in window_tree(display).walk() if node.name == name]
        if visible_only:
            candidates = [window for window in candidates if is_viewable(display, window)]

    found = []
    for window in candidates:
        if class_name is not None or instance is not None:
            classes = window_class(display, window)
            if classes is None or (instance is not None and classes[0] != instance) \
                    or (class_name is not None and classes[1] != class_name):
                continue
        if name is not None and window_name(display, window) != name:
            continue
        if pid is not None and window_pid(display, window) != pid:
            continue
        found.append(window)
    return found


def wait_for_window(display: VirtualDisplay, timeout: float = 10.0, **criteria) -> int:
    """The first window matching find_windows criteria, waiting for it to appear."""
    def first() -> Optional[int]:
        windows = find_windows(display, **criteria)
        return windows[0] if windows else None
    return wait_until(first, timeout, message=f"no window with {criteria} appeared")


def _xwininfo(display: VirtualDisplay, window: int, *options: str) -> Optional[str]:
    # xwininfo prints names as they are in a UTF-8 locale, and cannot in the C locale.
    result = run_tool(display, "xwininfo", *options, "-id", hex(window), check=False, locale="C.UTF-8")
    return result.stdout if result.returncode == 0 else None


def _field(text: str, label: str) -> str:
    match = re.search(rf"^\s*{re.escape(label)}:\s*(.*)$", text, re.MULTILINE)
    if not match:
        raise HarnessError(f"xwininfo printed no '{label}'")
    return match.group(1).strip()


def window_exists(display: VirtualDisplay, window: int) -> bool:
    return _xwininfo(display, window) is not None


def geometry(display: VirtualDisplay, window: int) -> Rect:
    """The window's area inside its border, in root coordinates."""
    info = _xwininfo(display, window)
    if info is None:
        raise HarnessError(f"no window {hex(window)}")
    border = int(_field(info, "Border width"))
    return Rect(int(_field(info, "Absolute upper-left X")) + border,
                int(_field(info, "Absolute upper-left Y")) + border,
                int(_field(info, "Width")), int(_field(info, "Height")))


def border_width(display: VirtualDisplay, window: int) -> int:
    info = _xwininfo(display, window)
    if info is None:
        raise HarnessError(f"no window {hex(window)}")
    return int(_field(info, "Border width"))


def map_state(display: VirtualDisplay, window: int) -> Optional[str]:
    """'IsViewable', 'IsUnviewable' (mapped, but an ancestor is not) or 'IsUnMapped'; None
    when the window does not exist."""
    info = _xwininfo(display, window)
    return _field(info, "Map State") if info is not None else None


def is_viewable(display: VirtualDisplay, window: int) -> bool:
    return map_state(display, window) == "IsViewable"


def wait_for_map_state(display: VirtualDisplay, window: int, state: Optional[str],
                       timeout: float = 10.0) -> None:
    """Waits until map_state() gives state (None: the window is gone)."""
    wait_until(lambda: map_state(display, window) == state, timeout,
               message=f"window {hex(window)} did not become {state}")


def root_window(display: VirtualDisplay) -> int:
    result = run_tool(display, "xwininfo", "-root", locale="C.UTF-8")
    return int(re.search(r"Window id: (0x[0-9a-fA-F]+)", result.stdout).group(1), 16)


def parent(display: VirtualDisplay, window: int) -> int:
    """The parent window's id (0 for the root window)."""
    info = _xwininfo(display, window, "-children")
    if info is None:
        raise HarnessError(f"no window {hex(window)}")
    return int(_field(info, "Parent window id").split()[0], 16)


class WindowNode(NamedTuple):
    """One window of window_tree(): its class parts are "" when it has no WM_CLASS. rect is in
    root coordinates, x and y relative to the parent's inside; both place the outer corner, so
    for a window with a border (rare: Qt and the stand-in use none) rect starts that many
    pixels before geometry() does."""

    id: int
    name: Optional[str]
    instance: str
    class_name: str
    x: int
    y: int
    rect: Rect
    children: tuple

    def walk(self) -> Iterable["WindowNode"]:
        """This node and all its descendants, parents first."""
        yield self
        for child in self.children:
            yield from child.walk()

    def find(self, class_name: str) -> Optional["WindowNode"]:
        return next((node for node in self.walk() if node.class_name == class_name), None)


_TREE_LINE = re.compile(
    r"^(?P<indent>\s*)(?P<id>0x[0-9a-fA-F]+) (?:\"(?P<name>.*)\"|\(has no name\)): "
    r"\((?:\"(?P<instance>.*)\" \"(?P<class>.*)\")?\)\s+(?P<w>\d+)x(?P<h>\d+)\+(?P<x>-?\d+)\+(?P<y>-?\d+)"
    r"\s+\+(?P<ax>-?\d+)\+(?P<ay>-?\d+)\s*$")


def window_tree(display: VirtualDisplay, window: Optional[int] = None) -> WindowNode:
    """The window (the root window by default) with all its descendants, children listed
    bottom to top as X stacks them."""
    window = window if window is not None else root_window(display)
    # xwininfo asks about each descendant in turn and fails as a whole when one of them is
    # destroyed meanwhile (a menu closing, a window being docked): ask again while the window
    # itself still exists.
    info = None
    for _ in range(5):
        info = _xwininfo(display, window, "-tree")
        if info is not None or not window_exists(display, window):
            break
    if info is None:
        raise HarnessError(f"no window {hex(window)}")
    top = geometry(display, window)
    # Each level of nesting indents the lines three more spaces.
    stack: list = [(-1, {"id": window, "name": window_name(display, window), "classes": window_class(display, window),
                         "x": 0, "y": 0, "rect": top, "children": []})]
    for line in info.splitlines():
        match = _TREE_LINE.match(line)
        if not match:
            continue
        indent = len(match.group("indent"))
        while len(stack) > 1 and stack[-1][0] >= indent:
            stack.pop()
        node = {"id": int(match.group("id"), 16), "name": match.group("name"),
                "classes": (match.group("instance") or "", match.group("class") or ""),
                "x": int(match.group("x")), "y": int(match.group("y")),
                "rect": Rect(int(match.group("ax")), int(match.group("ay")), int(match.group("w")),
                             int(match.group("h"))),
                "children": []}
        stack[-1][1]["children"].append(node)
        stack.append((indent, node))

    def freeze(node: dict) -> WindowNode:
        instance, class_name = node["classes"] or ("", "")
        # xwininfo prints the children top first.
        return WindowNode(node["id"], node["name"], instance, class_name, node["x"], node["y"],
                          node["rect"], tuple(freeze(child) for child in reversed(node["children"])))
    return freeze(stack[0][1])


def children(display: VirtualDisplay, window: int) -> list:
    """The direct children's ids, bottom to top."""
    return [child.id for child in window_tree(display, window).children]


# ---------------------------------------------------------------------------------------------
# Mouse and keyboard


def mouse_move(display: VirtualDisplay, x: int, y: int, timeout: float = 5.0) -> None:
    """Moves the pointer and returns once the X server has it there. A point off the screen
    puts it on the nearest edge, as the server does."""
    # xdotool's --sync waits for the pointer to leave where it was, so it never returns from
    # a move to where the pointer already is (or to an edge it already sits on).
    target = (min(max(x, 0), display.width - 1), min(max(y, 0), display.height - 1))
    if mouse_location(display) == target:
        return
    run_tool(display, "xdotool", "mousemove", "--", str(x), str(y))
    wait_until(lambda: mouse_location(display) == target, timeout, interval=0.01,
               message=f"the pointer did not reach {target}")


def mouse_location(display: VirtualDisplay) -> tuple:
    result = run_tool(display, "xdotool", "getmouselocation", "--shell")
    values = dict(line.split("=", 1) for line in result.stdout.split() if "=" in line)
    return int(values["X"]), int(values["Y"])


def mouse_click(display: VirtualDisplay, button: int = 1, x: Optional[int] = None, y: Optional[int] = None,
                repeat: int = 1) -> None:
    """Clicks button (1 left, 2 middle, 3 right) at (x, y), or where the pointer is."""
    if x is not None and y is not None:
        mouse_move(display, x, y)
    run_tool(display, "xdotool", "click", "--repeat", str(repeat), str(button))


def mouse_down(display: VirtualDisplay, button: int = 1) -> None:
    run_tool(display, "xdotool", "mousedown", str(button))


def mouse_up(display: VirtualDisplay, button: int = 1) -> None:
    run_tool(display, "xdotool", "mouseup", str(button))


def mouse_drag(display: VirtualDisplay, start: Sequence[int], end: Sequence[int], button: int = 1,
               steps: int = 10) -> None:
    """Presses at start, moves to end in steps and releases there."""
    mouse_move(display, start[0], start[1])
    mouse_down(display, button)
    for step in range(1, steps + 1):
        mouse_move(display, start[0] + (end[0] - start[0]) * step // steps,
                   start[1] + (end[1] - start[1]) * step // steps)
    mouse_up(display, button)


def key(display: VirtualDisplay, *keys: str, window: Optional[int] = None) -> None:
    """xdotool key names, e.g. key(d, "Escape"), key(d, "ctrl+s"); to the focus or a window."""
    command = ["xdotool", "key"]
    if window is not None:
        command += ["--window", str(window)]
    run_tool(display, *command, *keys)


def type_text(display: VirtualDisplay, text: str) -> None:
    run_tool(display, "xdotool", "type", "--delay", "20", text)


def focused_window(display: VirtualDisplay) -> int:
    return int(run_tool(display, "xdotool", "getwindowfocus", "-f").stdout.strip())


# ---------------------------------------------------------------------------------------------
# Screenshots and pixels


RegionLike = Union[Rect, Sequence[int], None]


def _region(display: VirtualDisplay, region: RegionLike) -> Rect:
    return display.rect if region is None else Rect(*region)


def screenshot(display: VirtualDisplay, path: Union[str, Path], region: RegionLike = None) -> Path:
    """Saves the root window, or a region (x, y, width, height) of it, as a PNG file."""
    return harnesscore.screenshot_screen(path, _region(display, region), display.env)


def parse_bmp(data: bytes) -> tuple:
    """(width, height, bits per pixel, RGB bytes row by row from the top) of an uncompressed,
    bottom-up 24- or 32-bit BMP image, as Qt writes the skin picture."""
    if len(data) < 54 or not data.startswith(b"BM"):
        raise HarnessError("not a BMP image")
    pixel_offset, = struct.unpack_from("<I", data, 10)
    width, height, _planes, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits not in (24, 32) or compression not in (0, 3) or width <= 0 or height <= 0:
        raise HarnessError(f"unsupported BMP: {bits} bits, compression {compression}, {width}x{height}")
    step = bits // 8
    stride = (width * step + 3) // 4 * 4
    rows = []
    for stored in reversed(range(height)):  # stored bottom up
        start = pixel_offset + stored * stride
        line = data[start:start + width * step]
        if len(line) != width * step:
            raise HarnessError("the BMP image is cut short")
        rows.append(b"".join(bytes((line[i + 2], line[i + 1], line[i])) for i in range(0, len(line), step)))
    return width, height, bits, b"".join(rows)


def make_bmp(width: int, height: int, pixels: bytes) -> bytes:
    """A 24-bit bottom-up BMP of RGB bytes given row by row from the top."""
    if len(pixels) != 3 * width * height:
        raise ValueError("pixels must hold width * height RGB triples")
    stride = (width * 3 + 3) // 4 * 4
    body = b""
    for row in reversed(range(height)):
        line = pixels[3 * width * row:3 * width * (row + 1)]
        body += b"".join(bytes((line[i + 2], line[i + 1], line[i])) for i in range(0, len(line), 3))
        body += b"\0" * (stride - 3 * width)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 3780, 3780, 0, 0)
    return header + info + body


def capture(display: VirtualDisplay, region: RegionLike = None) -> Capture:
    """The pixels of the root window, or of a region (x, y, width, height) of it."""
    return harnesscore.capture_screen(_region(display, region), display.env)


def capture_window(display: VirtualDisplay, window: int) -> Capture:
    """What the screen shows over the window's area (whatever lies on top included)."""
    return capture(display, geometry(display, window))
