"""Real desktop panels from Debian on a harness VirtualDisplay, for the tests of docking into
a system tray and into MATE's clock:

    with panels.Trayer(self.display) as trayer:      # or self.start_panel(panels.Trayer)
        trayer.tray_owner                            # the _NET_SYSTEM_TRAY_S0 owner
        trayer.rect                                  # the panel's window, root coordinates
        trayer.kill(); trayer.start()                # a crash and a new tray announcing itself

Each panel runs in a private home (HOME and the XDG folders in a temporary folder, its
settings written there before it starts), so the user's own settings are never read or
touched, and with a D-Bus session bus of its own (dbus-daemon), so that nothing autolaunches
a bus that outlives the test. start() returns once the panel is ready: its tray selection has
an owner and its window is mapped (for MATE also a "Clock-applet" window inside the panel).

Processes: the bus, and what it starts on request (dconf-service, MATE's applets, xfconfd),
run in one process group; the panel and its children (xfce4-panel's plugin wrapper) in
another, made again at every start(). kill() and stop() end the panel's group only, as a
crash or a quit does, and wait until its tray is gone; close() ends both groups and deletes
the home. No window manager is needed: xfce4-panel is told not to wait for one, and tint2,
which waits until a window manager publishes the number of desktops, finds it set on the
root window.

WindowManager runs a window manager beside them (openbox, or xfwm4 and marco in the session of
the panel they belong with), and the panel fixtures find their panel inside its frame.

Needs the Debian packages trayer, tint2, xfce4-panel (with xfconf), mate-panel, lxpanel and
dbus, and for the window managers openbox, xfwm4, marco and mate-settings-daemon-common
(tools/setup.sh installs them with the test tools).
"""

from __future__ import annotations

import os
import shutil
import signal
import subprocess
import tempfile
import textwrap
import time
from pathlib import Path
from typing import Optional

import harness
import xembed
from harness import HarnessError, Rect, VirtualDisplay

XFCONFD = "/usr/lib/x86_64-linux-gnu/xfce4/xfconf/xfconfd"


def _own_group_and_die_with_parent() -> None:
    """Runs in the child before exec: a process group of its own, so that everything it starts
    can be ended together, and a SIGKILL should the test runner die."""
    os.setpgid(0, 0)
    harness._die_with_parent()


def _stat(pid: int) -> Optional[list]:
    """The fields of /proc/PID/stat after the command name (state, ppid, pgrp, ...); None
    when the process is gone."""
    try:
        stat = Path(f"/proc/{pid}/stat").read_text()
    except OSError:
        return None
    return stat[stat.rindex(")") + 2:].split()  # the name may hold spaces and parentheses


def _alive(pid: int) -> bool:
    fields = _stat(pid)
    return fields is not None and fields[0] != "Z"


def _pids() -> list:
    return [int(entry) for entry in os.listdir("/proc") if entry.isdigit()]


def _group_members(pgid: int) -> list:
    """The live (not zombie) processes of a process group."""
    return [pid for pid in _pids() if (fields := _stat(pid)) and fields[0] != "Z" and int(fields[2]) == pgid]


def _processes_with_home(home: Path) -> list:
    """The live processes whose environment has HOME set to home: whatever a panel started,
    even a daemon that left the panel's process group."""
    wanted = b"HOME=" + os.fsencode(home)
    found = []
    for pid in _pids():
        if pid == os.getpid():
            continue
        try:
            environ = Path(f"/proc/{pid}/environ").read_bytes()
        except OSError:
            continue
        if wanted in environ.split(b"\0") and _alive(pid):
            found.append(pid)
    return found


def _end_processes(pids: list, timeout: float = 5.0) -> None:
    """SIGTERM, then SIGKILL to those still alive after timeout seconds."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for pid in pids:
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + timeout
        while any(_alive(pid) for pid in pids) and time.monotonic() < deadline:
            time.sleep(0.05)


def _end_group(pgid: int, signal_number: int = signal.SIGTERM, timeout: float = 5.0) -> None:
    """Sends the signal to the group, and SIGKILL to what is left of it after timeout seconds;
    returns once no process of the group is alive."""
    for sig in (signal_number, signal.SIGKILL):
        try:
            os.killpg(pgid, sig)
        except ProcessLookupError:
            return
        deadline = time.monotonic() + timeout
        while _group_members(pgid) and time.monotonic() < deadline:
            time.sleep(0.05)
        if not _group_members(pgid):
            return
    raise HarnessError(f"processes {_group_members(pgid)} of group {pgid} survived SIGKILL")


def is_top_level_client(display: VirtualDisplay, window: int) -> bool:
    """A child of the root, or a client that a window manager put into a frame of its own
    (the frame, or the frame's child, a child of the root; the client carrying WM_STATE)."""
    root = harness.root_window(display)
    up = harness.parent(display, window)
    if up == root:
        return True
    if harness.get_property(display, window, "WM_STATE") is None:
        return False
    return harness.parent(display, up) == root or harness.parent(display, harness.parent(display, up)) == root


class Panel(harness._ChildProcess):
    """What the panel fixtures share; a subclass names its program and writes its settings."""

    name = "panel"  # the program
    window_class = "Panel"  # the class part of WM_CLASS of its windows
    ready_timeout = 30.0

    def __init__(self, display: VirtualDisplay):
        self.display = display
        self._home: Optional[tempfile.TemporaryDirectory] = None
        self._bus: Optional[subprocess.Popen] = None
        self._process: Optional[subprocess.Popen] = None
        self._services: list = []
        self.bus_address: Optional[str] = None
        self.tray_owner: Optional[int] = None
        self.panel_window: Optional[int] = None
        self.clock_window: Optional[int] = None

    # -- what a subclass provides

    def command(self) -> list:
        raise NotImplementedError

    def prepare(self) -> None:
        """Writes the panel's settings into the home before its first start."""

    def start_services(self) -> None:
        """Starts what the panel needs on its bus before its first start."""

    def is_ready(self) -> bool:
        self.tray_owner = xembed.tray_owner(self.display) or None
        self.panel_window = self.find_panel_window() if self.tray_owner else None
        return bool(self.tray_owner and self.panel_window)

    def after_ready(self) -> None:
        """Runs once the panel is ready, before start() returns."""

    # -- the fixture

    @property
    def home(self) -> Path:
        if self._home is None:
            raise HarnessError(f"{self.name} was not started")
        return Path(self._home.name)

    @property
    def env(self) -> dict:
        """The environment of the panel: the display, the private home and the bus."""
        home = self.home
        env = dict(self.display.env)
        env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"), XDG_DATA_HOME=str(home / ".local/share"),
                   XDG_CACHE_HOME=str(home / ".cache"), XDG_RUNTIME_DIR=str(home / "runtime"),
                   XDG_CONFIG_DIRS="/etc/xdg", XDG_DATA_DIRS="/usr/local/share:/usr/share",
                   GDK_BACKEND="x11", NO_AT_BRIDGE="1", GTK_A11Y="none")
        for variable in ("SESSION_MANAGER", "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"):
            env.pop(variable, None)
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        return env

    @property
    def rect(self) -> Rect:
        """The panel's window in root coordinates."""
        if self.panel_window is None:
            raise HarnessError(f"{self.name} is not ready")
        return harness.geometry(self.display, self.panel_window)

    def start(self) -> "Panel":
        """Starts the panel (the first time also its home and bus) and waits until it is ready."""
        if self.running:
            raise HarnessError(f"{self.name} is already running")
        self.open_session()
        log = open(self.home / f"{self.name}.log", "ab")
        try:
            self._process = subprocess.Popen(self.command(), env=self.env, cwd=self.home, stdin=subprocess.DEVNULL,
                                             stdout=log, stderr=subprocess.STDOUT,
                                             preexec_fn=_own_group_and_die_with_parent)
        finally:
            log.close()

        def ready() -> bool:
            if not self.running:
                raise HarnessError(f"{self.name} exited with {self._process.returncode}:\n{self.log_text()}")
            return self.is_ready()
        try:
            try:
                harness.wait_until(ready, self.ready_timeout, interval=0.1)
            except harness.HarnessTimeout:
                raise harness.HarnessTimeout(f"{self.name} did not get ready within {self.ready_timeout} s; "
                                             f"its output:\n{self.log_text()}") from None
            self.after_ready()
            self._wait_until_placed()
        except BaseException:
            self.close()
            raise
        return self

    def open_session(self) -> None:
        """The home, its settings and the bus with the panel's services, the first time only:
        what a window manager of the same session shares before the panel starts."""
        if self._home is not None:
            return
        self._home = tempfile.TemporaryDirectory(prefix=f"trayface-{self.name}-")
        for folder in (".config", ".local/share", ".cache"):
            (self.home / folder).mkdir(parents=True)
        (self.home / "runtime").mkdir(mode=0o700)
        self._start_bus()
        self.prepare()
        self.start_services()

    def _wait_until_placed(self, settle: float = 0.3, timeout: float = 10.0) -> None:
        """Waits until the panel's window lies on the screen and has stopped moving: mate-panel
        slides its panels in from beyond the edge."""
        last, since = None, time.monotonic()

        def placed() -> bool:
            nonlocal last, since
            rect = self.rect
            screen = self.display.rect
            if rect != last:
                last, since = rect, time.monotonic()
                return False
            inside = rect.x >= 0 and rect.y >= 0 and rect.right <= screen.right and rect.bottom <= screen.bottom
            return inside and time.monotonic() - since >= settle
        harness.wait_until(placed, timeout, interval=0.05,
                           message=f"{self.name}'s window did not come to rest on the screen (last at {last})")

    def _start_bus(self) -> None:
        read_end, write_end = os.pipe()
        try:
            self._bus = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={write_end}",
                 f"--address=unix:path={self.home / 'runtime' / 'bus'}"],
                env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                pass_fds=(write_end,), preexec_fn=_own_group_and_die_with_parent)
            os.close(write_end)
            write_end = -1
            line = harness._read_line(read_end, 10.0)
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)
        if not line:
            raise HarnessError("dbus-daemon did not print its address")
        self.bus_address = line.strip()

    def start_in_bus_group(self, *command: str) -> subprocess.Popen:
        """A service of the panel's session, ended with the bus by close()."""
        bus_group = self._bus.pid

        def join_bus_group() -> None:
            os.setpgid(0, bus_group)
        service = subprocess.Popen(list(command), env=self.env, cwd=self.home, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=join_bus_group)
        self._services.append(service)
        return service

    def wait_for_bus_name(self, name: str, timeout: float = 10.0) -> None:
        def owned() -> bool:
            result = subprocess.run(
                ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                 "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
                env=self.env, capture_output=True, text=True, timeout=10)
            return result.returncode == 0 and "boolean true" in result.stdout
        harness.wait_until(owned, timeout, interval=0.05, message=f"nobody took {name} on the bus")

    def find_panel_window(self) -> Optional[int]:
        """The panel's largest mapped top-level window of its WM_CLASS (tint2 sets no
        _NET_WM_PID at first on a display without a window manager): a child of the root, or
        the client inside a window manager's frame."""
        top_level = [window for window in harness.find_windows(self.display, class_name=self.window_class,
                                                               visible_only=True)
                     if is_top_level_client(self.display, window)]
        if not top_level:
            return None
        return max(top_level, key=lambda window: harness.geometry(self.display, window).width
                   * harness.geometry(self.display, window).height)

    def leftover_processes(self) -> list:
        """Processes started from the panel's home that are still alive."""
        return _processes_with_home(self.home) if self._home else []

    def log_text(self) -> str:
        return harness._tail(self.home / f"{self.name}.log") if self._home else ""

    def _end_panel(self, signal_number: int) -> Optional[int]:
        if self._process is None:
            raise HarnessError(f"{self.name} was not started")
        _end_group(self._process.pid, signal_number)
        code = self._process.wait()
        harness.wait_until(lambda: not self.gone_check(), 10,
                           message=f"{self.name} was ended but its tray or clock is still there")
        self.tray_owner = self.panel_window = self.clock_window = None
        return code

    def gone_check(self) -> bool:
        """True while something of the ended panel is still on the display."""
        return bool(xembed.tray_owner(self.display))

    def kill(self) -> Optional[int]:
        """SIGKILL to the panel and its children, as in a crash; returns once its tray is gone."""
        return self._end_panel(signal.SIGKILL)

    def stop(self) -> Optional[int]:
        """SIGTERM to the panel and its children; returns once its tray is gone."""
        return self._end_panel(signal.SIGTERM)

    def restart(self) -> "Panel":
        """Kills the panel and starts it again with the same home and bus."""
        if self.running:
            self.kill()
        return self.start()

    def close(self) -> None:
        """Ends every process the fixture started and deletes the home."""
        if self._process is not None:
            _end_group(self._process.pid)
            self._process.wait()
            self._process = None
        if self._bus is not None:
            _end_group(self._bus.pid)
            for process in [self._bus, *self._services]:
                process.wait()
            self._bus = None
            self._services = []
        if self._home is not None:
            _end_processes(_processes_with_home(self.home))
            self._home.cleanup()
            self._home = None
        self.bus_address = None
        self.tray_owner = self.panel_window = self.clock_window = None

    def __enter__(self) -> "Panel":
        return self.start()

    def __exit__(self, *exc) -> None:
        self.close()


class Trayer(Panel):
    """trayer, a tray alone in a bar along an edge: `trayer --edge bottom --height 30`."""

    name = "trayer"
    window_class = "trayer"

    def __init__(self, display: VirtualDisplay, height: int = 30, edge: str = "bottom"):
        super().__init__(display)
        self.height = height
        self.edge = edge

    def command(self) -> list:
        return ["trayer", "--edge", self.edge, "--height", str(self.height)]


class Tint2(Panel):
    """tint2 with a systray only, 24-bit (no real transparency), icons 22 pixels."""

    name = "tint2"
    window_class = "Tint2"

    def __init__(self, display: VirtualDisplay, height: int = 30, icon_size: int = 22):
        super().__init__(display)
        self.height = height
        self.icon_size = icon_size

    def prepare(self) -> None:
        self.config = self.home / ".config" / "tint2" / "tint2rc"
        self.config.parent.mkdir(parents=True)
        self.config.write_text(textwrap.dedent(f"""\
            panel_items = S
            panel_monitor = all
            panel_position = bottom right horizontal
            panel_size = 100% {self.height}
            panel_margin = 0 0
            panel_padding = 2 0 2
            panel_background_id = 0
            panel_layer = top
            panel_dock = 0
            wm_menu = 0
            disable_transparency = 1
            systray_padding = 0 4 4
            systray_background_id = 0
            systray_sort = ascending
            systray_icon_size = {self.icon_size}
            systray_icon_asb = 100 0 0
            systray_monitor = 1
            """))
        # tint2 waits for a window manager to publish the desktops before it shows anything.
        harness.run_tool(self.display, "xprop", "-root", "-f", "_NET_NUMBER_OF_DESKTOPS", "32c",
                         "-set", "_NET_NUMBER_OF_DESKTOPS", "1")
        harness.run_tool(self.display, "xprop", "-root", "-f", "_NET_CURRENT_DESKTOP", "32c",
                         "-set", "_NET_CURRENT_DESKTOP", "0")

    def command(self) -> list:
        return ["tint2", "-c", str(self.config)]


class XfcePanel(Panel):
    """xfce4-panel 4.18, one bottom panel of `size` pixels holding a separator that fills it
    and the systray plugin with its square-icons and icon-size settings, from a pre-seeded
    xfconf file; xfconfd runs on the fixture's bus."""

    name = "xfce4-panel"
    window_class = "Xfce4-panel"

    def __init__(self, display: VirtualDisplay, size: int = 34, square_icons: bool = False, icon_size: int = 28):
        super().__init__(display)
        self.size = size
        self.square_icons = square_icons
        self.icon_size = icon_size

    def prepare(self) -> None:
        channel = self.home / ".config" / "xfce4" / "xfconf" / "xfce-perchannel-xml" / "xfce4-panel.xml"
        channel.parent.mkdir(parents=True)
        square = "true" if self.square_icons else "false"
        channel.write_text(textwrap.dedent(f"""\
            <?xml version="1.0" encoding="UTF-8"?>
            <channel name="xfce4-panel" version="1.0">
              <property name="configver" type="int" value="2"/>
              <property name="panels" type="array">
                <value type="int" value="1"/>
                <property name="panel-1" type="empty">
                  <property name="position" type="string" value="p=8;x=0;y=0"/>
                  <property name="length" type="uint" value="100"/>
                  <property name="position-locked" type="bool" value="true"/>
                  <property name="size" type="uint" value="{self.size}"/>
                  <property name="plugin-ids" type="array">
                    <value type="int" value="1"/>
                    <value type="int" value="2"/>
                  </property>
                </property>
              </property>
              <property name="plugins" type="empty">
                <property name="plugin-1" type="string" value="separator">
                  <property name="expand" type="bool" value="true"/>
                  <property name="style" type="uint" value="0"/>
                </property>
                <property name="plugin-2" type="string" value="systray">
                  <property name="square-icons" type="bool" value="{square}"/>
                  <property name="icon-size" type="int" value="{self.icon_size}"/>
                </property>
              </property>
            </channel>
            """))

    def start_services(self) -> None:
        self.start_in_bus_group(XFCONFD)
        self.wait_for_bus_name("org.xfce.Xfconf")

    def command(self) -> list:
        return ["xfce4-panel", "--disable-wm-check"]


class MatePanel(Panel):
    """mate-panel 1.27 with its default layout: a top panel with the notification area and the
    clock applet (a window of class "Clock-applet" inside the panel), and a bottom panel. The
    clock and the other applets are processes the bus starts; they end with the panel. `size`
    sets the top panel's height through its gsettings once the layout is there. With `clocks`
    2 the bottom panel gets a clock applet too, with 3 a panel at the left edge gets a third;
    `clock_windows` lists them, the top panel's first."""

    name = "mate-panel"
    window_class = "Mate-panel"
    # The panels that get a clock beside the top one's: (toplevel, orientation or None for a
    # panel of the default layout).
    _MORE_CLOCKS = (("bottom", None), ("left", "left"))

    def __init__(self, display: VirtualDisplay, size: Optional[int] = None, clocks: int = 1):
        super().__init__(display)
        self.size = size
        self.clocks = clocks
        self.clock_windows: list = []

    def command(self) -> list:
        return ["mate-panel"]

    def find_clock(self) -> Optional[int]:
        for window in harness.find_windows(self.display, class_name="Clock-applet", visible_only=True):
            if harness.parent(self.display, window) != harness.root_window(self.display):
                return window
        return None

    def is_ready(self) -> bool:
        self.clock_window = self.find_clock()
        if not (self.clock_window and super().is_ready()):
            return False
        return True

    def find_panel_window(self) -> Optional[int]:
        """The panel window that holds the clock."""
        window = self.clock_window
        while window:
            if is_top_level_client(self.display, window):
                return window
            window = harness.parent(self.display, window)
        return None

    def find_clocks(self) -> list:
        """The clock applets inside panels, the top panel's first."""
        clocks = [window for window in harness.find_windows(self.display, class_name="Clock-applet", visible_only=True)
                  if harness.parent(self.display, window) != harness.root_window(self.display)]
        return sorted(clocks, key=lambda window: (window != self.clock_window, harness.geometry(self.display, window).y))

    def _gsettings(self, *arguments: str) -> str:
        return subprocess.run(["gsettings", *arguments], env=self.env, check=True, capture_output=True, text=True,
                              timeout=15).stdout.strip()

    def _list(self, key: str) -> list:
        # GVariant text of a string array: "['a', 'b']", or "@as []" when empty.
        return [part.strip(" '") for part in self._gsettings("get", "org.mate.panel", key)
                .replace("@as", "").strip("[] ").split(",") if part.strip(" '")]

    def _set_list(self, key: str, items: list) -> None:
        self._gsettings("set", "org.mate.panel", key, "[" + ", ".join(f"'{i}'" for i in items) + "]")

    def _add_to_list(self, key: str, item: str) -> None:
        items = self._list(key)
        if item not in items:
            self._set_list(key, items + [item])

    def remove_clock(self, toplevel: str) -> None:
        """Takes the clock that add_clock put on the panel `toplevel` off it again."""
        self._set_list("object-id-list", [item for item in self._list("object-id-list") if item != f"clock-{toplevel}"])

    def add_clock(self, toplevel: str, orientation: Optional[str] = None) -> None:
        """A clock applet on the panel `toplevel`, made first at that edge where `orientation`
        is given; mate-panel loads the objects and panels its lists gain."""
        if orientation:
            path = f"org.mate.panel.toplevel:/org/mate/panel/toplevels/{toplevel}/"
            self._gsettings("set", path, "orientation", orientation)
            self._gsettings("set", path, "size", str(self.size or 24))
            self._add_to_list("toplevel-id-list", toplevel)
        path = f"org.mate.panel.object:/org/mate/panel/objects/clock-{toplevel}/"
        for key, value in (("object-type", "applet"), ("applet-iid", "ClockAppletFactory::ClockApplet"),
                           ("toplevel-id", toplevel), ("position", "0"), ("relative-to-edge", "end")):
            self._gsettings("set", path, key, value)
        self._add_to_list("object-id-list", f"clock-{toplevel}")

    def after_ready(self) -> None:
        if self.size is not None:
            self._gsettings("set", "org.mate.panel.toplevel:/org/mate/panel/toplevels/top/", "size", str(self.size))
            harness.wait_until(lambda: harness.geometry(self.display, self.clock_window).height >= self.size, 10,
                               message=f"the clock did not grow to {self.size} pixels")
        for toplevel, orientation in self._MORE_CLOCKS[:self.clocks - 1]:
            self.add_clock(toplevel, orientation)
        if self.clocks > 1:
            harness.wait_until(lambda: len(self.find_clocks()) >= self.clocks, 20,
                               message=f"mate-panel did not show {self.clocks} clocks")
        if self.size is not None or self.clocks > 1:
            time.sleep(0.5)  # the panels lay their applets out once more after they changed
        self.clock_windows = self.find_clocks()

    def gone_check(self) -> bool:
        return super().gone_check() or bool(harness.find_windows(self.display, class_name="Clock-applet"))


class LxPanel(Panel):
    """lxpanel 0.10, a profile of ours: one bottom panel of `height` pixels with a space that
    fills it and the system tray (no menu, so no menu-cached daemon)."""

    name = "lxpanel"
    window_class = "lxpanel"

    def __init__(self, display: VirtualDisplay, height: int = 26):
        super().__init__(display)
        self.height = height

    def prepare(self) -> None:
        profile = self.home / ".config" / "lxpanel" / "trayface"
        (profile / "panels").mkdir(parents=True)
        (profile / "panels" / "panel").write_text(textwrap.dedent(f"""\
            Global {{
                edge=bottom
                align=left
                margin=0
                widthtype=percent
                width=100
                height={self.height}
                transparent=0
                setdocktype=1
                setpartialstrut=1
                background=0
            }}
            Plugin {{
                type=space
                expand=1
                Config {{
                    Size=2
                }}
            }}
            Plugin {{
                type=tray
            }}
            """))

    def command(self) -> list:
        return ["lxpanel", "--profile", "trayface"]


ALL = (Trayer, Tint2, XfcePanel, MatePanel, LxPanel)


class WindowManager(harness._ChildProcess):
    """A window manager on the display: openbox in a home of its own, or a desktop's own (xfwm4,
    marco) in the session of the panel it goes with, whose bus gives it its settings (xfconfd,
    dconf). start() returns once it manages windows: it has named itself on the root window
    (_NET_SUPPORTING_WM_CHECK) and, for openbox, run its start-up command, which it does once
    it handles map requests; start(wait=False) returns at once, as a session starts it beside
    the rest."""

    COMMANDS = {
        "openbox": ["openbox", "--sm-disable", "--startup", "touch started"],
        "xfwm4": ["xfwm4", "--compositor=off", "--sm-client-disable"],
        "marco": ["marco", "--no-composite", "--sm-disable"],
    }

    # marco's own default theme is in a package of its own; one that marco-common brings.
    MARCO_THEME = "Atlanta"

    def __init__(self, display: VirtualDisplay, name: str = "openbox", session: Optional[Panel] = None):
        self.display = display
        self.name = name
        self.session = session
        self._home: Optional[tempfile.TemporaryDirectory] = None

    @staticmethod
    def available(name: str) -> bool:
        return shutil.which(name) is not None

    def _ready(self) -> bool:
        if not self.running:
            raise HarnessError(f"{self.name} exited with {self._process.returncode}")
        if self.name == "openbox" and not (Path(self._home.name) / "started").exists():
            return False
        check = harness.get_property(self.display, harness.root_window(self.display), "_NET_SUPPORTING_WM_CHECK")
        return bool(check) and "#" in check

    def start(self, wait: bool = True) -> "WindowManager":
        if not self.available(self.name):
            raise HarnessError(f"{self.name} is not installed (tools/setup.sh tests installs it)")
        self._home = tempfile.TemporaryDirectory(prefix=f"trayface-{self.name}-")
        home = self._home.name
        if self.session is not None:
            self.session.open_session()
            env = self.session.env
        else:
            env = dict(self.display.env)
            env.update(HOME=home, XDG_CONFIG_HOME=f"{home}/.config", XDG_CACHE_HOME=f"{home}/.cache",
                       XDG_RUNTIME_DIR=home, DBUS_SESSION_BUS_ADDRESS="disabled:", NO_AT_BRIDGE="1")
            for variable in ("SESSION_MANAGER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"):
                env.pop(variable, None)
        if self.name == "marco":
            subprocess.run(["gsettings", "set", "org.mate.Marco.general", "theme", self.MARCO_THEME], env=env,
                           check=True, capture_output=True, timeout=15)
        self._process = subprocess.Popen(self.COMMANDS[self.name], env=env, cwd=home, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         preexec_fn=_own_group_and_die_with_parent)
        if wait:
            self.wait_ready()
        return self

    def wait_ready(self, timeout: float = 30.0) -> None:
        harness.wait_until(self._ready, timeout, interval=0.05, message=f"{self.name} did not start")

    def managed_windows(self) -> list:
        """_NET_CLIENT_LIST: the windows it manages."""
        value = harness.get_property(self.display, harness.root_window(self.display), "_NET_CLIENT_LIST") or ""
        return [int(word, 16) for word in value.replace(",", " ").split() if word.startswith("0x")]

    def close(self) -> None:
        if self._process is not None:
            _end_group(self._process.pid)
            self._process.wait()
            self._process = None
        if self._home is not None:
            self._home.cleanup()
            self._home = None


def available(panel_class: type) -> bool:
    """Whether the panel's program (and the bus daemon every panel gets) is installed."""
    return shutil.which(panel_class.name) is not None and shutil.which("dbus-daemon") is not None


class PanelTestCase(harness.DisplayTestCase):
    """A DisplayTestCase with start_panel(): a panel that is closed when the test ends."""

    def start_panel(self, panel_class: type, **options) -> Panel:
        if not available(panel_class):
            raise HarnessError(f"{panel_class.name} is not installed (tools/setup.sh tests installs it)")
        panel = panel_class(self.display, **options)
        self.addCleanup(panel.close)
        return panel.start()
