"""The face as a status-notifier item, where the session bus has a status-notifier host and no
X11 host of the clock's serves: registered with the watcher (also one that comes later), its
icon the face drawn for square slots, its tooltip the time and date, its title "Часы", its menu
the five commands that work from there; an XEmbed tray that comes later takes the face back.
The host is a fixture of a watcher with a host (notifierhost.py) on a bus of the test's own."""

from __future__ import annotations

import json
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path
from typing import Optional

import harness
import panels
import xembed
from clockui import BOX_TITLE, EDITOR_TITLE, HELP_TITLE, MENU_TITLE

FIXTURE = Path(__file__).with_name("notifierhost.py")
# The fixture needs dbus-python and GLib's bindings, which Debian installs for its own Python.
FIXTURE_PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else "python3"
CAPTIONS = ["Редактор стилей", "Таймер задач", "Справка", "О программе", "Выход"]
WAITING_LINE = "trayface: nothing to dock into (no taskbar clock window, no system tray); waiting for one to appear"
SHOTS = Path(os.environ.get("TRAYFACE_SCREENSHOT_DIR", tempfile.gettempdir()))


def fixture_available() -> bool:
    if shutil.which("dbus-daemon") is None:
        return False
    return subprocess.run([FIXTURE_PYTHON, "-c", "import dbus, gi"], capture_output=True).returncode == 0


class SessionBus:
    """A dbus-daemon of the test's own, and the watcher fixture on it."""

    def __init__(self):
        self._folder = tempfile.TemporaryDirectory(prefix="trayface-bus-")
        self.daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
             f"--address=unix:path={self._folder.name}/bus"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()
        self.watcher: Optional[subprocess.Popen] = None
        self._log = Path(self._folder.name) / "watcher.log"

    @property
    def env(self) -> dict:
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}

    def start_watcher(self) -> None:
        starts = self.watcher_log().splitlines().count("ready")
        with open(self._log, "ab") as log:
            self.watcher = subprocess.Popen([FIXTURE_PYTHON, str(FIXTURE)], env={**os.environ, **self.env},
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        harness.wait_until(lambda: self.watcher_log().splitlines().count("ready") > starts, 10,
                           message="the watcher fixture did not start")

    def stop_watcher(self) -> None:
        self.watcher.terminate()
        self.watcher.wait(5)

    def watcher_log(self) -> str:
        return self._log.read_text() if self._log.exists() else ""

    def items(self) -> list:
        """The services of the items the watcher has now, in the order they registered."""
        items = []
        for line in self.watcher_log().splitlines():
            word, _, service = line.partition(" ")
            if word == "ready":
                items = []  # a watcher started anew knows of no item
            elif word == "registered" and service not in items:
                items.append(service)
            elif word == "gone" and service in items:
                items.remove(service)
        return items

    def ask(self, *arguments: str) -> str:
        result = subprocess.run([FIXTURE_PYTHON, str(FIXTURE), *arguments], env={**os.environ, **self.env},
                                capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            raise harness.HarnessError(f"the fixture failed on {arguments}:\n{result.stderr}")
        return result.stdout

    def item(self, service: str) -> dict:
        return json.loads(self.ask("item", service))

    def click(self, service: str, entry: int) -> None:
        self.ask("click", service, str(entry))

    def close(self) -> None:
        for process in (self.watcher, self.daemon):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.daemon.stdout.close()
        self._folder.cleanup()


def pixels(icon: dict) -> list:
    """Rows of (alpha, red, green, blue) from the top."""
    data = bytes.fromhex(icon["argb"])
    width = icon["width"]
    cells = [tuple(data[i:i + 4]) for i in range(0, len(data), 4)]
    return [cells[row * width:(row + 1) * width] for row in range(icon["height"])]


def is_picture(cell: tuple) -> bool:
    """The built-in picture's blue, whatever its shade along the gradient."""
    alpha, red, green, blue = cell
    return alpha == 255 and blue > 180 and blue - red > 80


def is_text(cell: tuple) -> bool:
    """The style's white text, antialiased over the blue (at 16 pixels no stroke is whole)."""
    alpha, red, green, blue = cell
    return alpha == 255 and red > 140 and green > 170


class ProxyTray(panels.Trayer):
    """A real XEmbed tray under the program name of KDE's proxy, which turns a tray's icons into
    status-notifier items: trayer copied as xembedsniproxy."""

    def command(self) -> list:
        self._copy = tempfile.TemporaryDirectory(prefix="trayface-proxy-")
        program = Path(self._copy.name) / "xembedsniproxy"
        shutil.copy(shutil.which("trayer"), program)
        return [str(program), "--edge", "top", "--height", str(self.height)]

    def close(self) -> None:
        super().close()
        if getattr(self, "_copy", None) is not None:
            self._copy.cleanup()
            self._copy = None


def bus_items(env: dict) -> list:
    """The items a watcher on the bus of env has registered."""
    result = subprocess.run(["gdbus", "call", "--session", "-d", "org.kde.StatusNotifierWatcher", "-o",
                             "/StatusNotifierWatcher", "-m", "org.freedesktop.DBus.Properties.Get",
                             "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"],
                            env={**os.environ, **env}, capture_output=True, text=True, timeout=10)
    return re.findall(r"'([^']+)'", result.stdout) if result.returncode == 0 else []


@unittest.skipUnless(fixture_available(), "dbus-daemon and Debian's python3-dbus and python3-gi are needed")
class NotifierFace(panels.PanelTestCase):

    def setUp(self):
        self.bus = SessionBus()
        self.addCleanup(self.bus.close)
        self.app = self.make_app_dir()

    def start(self) -> harness.Trayface:
        return self.start_trayface(self.app, env=self.bus.env)

    def wait_item(self, trayface: harness.Trayface) -> str:
        def registered():
            if not trayface.running:
                raise harness.HarnessError(f"trayface ended\n{trayface.stderr_text()}")
            items = self.bus.items()
            return items[0] if items else None
        return harness.wait_until(registered, 15, interval=0.1,
                                  message=f"no item registered\nstderr:\n{trayface.stderr_text()}")

    def entry(self, item: dict, caption: str) -> int:
        return next(entry["id"] for entry in item["entries"] if entry["label"] == caption)

    def save_icons(self, item: dict, name: str) -> None:
        """The icons side by side, eight times enlarged, for the README."""
        if shutil.which("convert") is None:
            return
        with tempfile.TemporaryDirectory() as folder:
            parts = []
            for icon in item["icons"]:
                raw = Path(folder) / f"{icon['width']}.rgba"
                raw.write_bytes(bytes(value for cell in sum(pixels(icon), []) for value in (*cell[1:], cell[0])))
                parts.append(f"rgba:{raw}")
                size = f"{icon['width']}x{icon['height']}"
                subprocess.run(["convert", "-size", size, "-depth", "8", f"rgba:{raw}", "-scale", "800%",
                                str(raw.with_suffix(".png"))], check=True)
            pngs = sorted(Path(folder).glob("*.png"), key=lambda path: int(path.stem))
            subprocess.run(["convert", *map(str, pngs), "-background", "none", "-splice", "8x0",
                            "+append", "+repage", str(SHOTS / f"{name}.png")], check=True)

    def test_a_watcher_that_comes_later_gets_the_item_with_the_face_its_tooltip_title_and_menu(self):
        trayface = self.start()
        harness.wait_until(lambda: WAITING_LINE in trayface.stderr_text(), 10,
                           message="trayface did not say it waits")
        self.bus.start_watcher()
        service = self.wait_item(trayface)
        item = self.bus.item(service)
        self.save_icons(item, "notifier-icons")

        self.assertEqual(item["title"], "Часы")
        self.assertEqual(item["status"], "Active")
        # The time as the face shows it, and below it the date with the year.
        self.assertRegex(item["tooltip"]["title"], r"^\d{1,2}\D\d{2}\n.*\b20\d\d\b")
        self.assertEqual([icon["width"] for icon in item["icons"]], [16, 22, 32, 48])
        for icon in item["icons"]:
            rows = pixels(icon)
            self.assertEqual((len(rows), len(rows[0])), (icon["width"], icon["width"]))
            cells = sum(rows, [])
            # The hours over the minutes over the stretched picture at every size: text in each
            # half whatever the time, the picture over the rest, wholly opaque.
            self.assertGreater(sum(map(is_picture, cells)), len(cells) // 3, f"{icon['width']}: no picture")
            half = icon["height"] // 2
            self.assertTrue(any(map(is_text, sum(rows[:half], []))), f"{icon['width']}: no hours")
            self.assertTrue(any(map(is_text, sum(rows[half:], []))), f"{icon['width']}: no minutes")
            self.assertTrue(all(cell[0] == 255 for cell in cells), f"{icon['width']}: not opaque")

        labels = [entry["label"] for entry in item["entries"] if entry["type"] != "separator"]
        self.assertEqual(labels, CAPTIONS)
        kinds = [entry["type"] for entry in item["entries"]]
        self.assertEqual(kinds.count("separator"), 2)
        # The face's window stays hidden: the host shows the icon.
        self.assertEqual(trayface.windows(visible_only=True), [])

        self.bus.click(service, self.entry(item, "Редактор стилей"))
        harness.wait_for_window(self.display, timeout=10, name=EDITOR_TITLE, visible_only=True)
        self.bus.click(service, self.entry(item, "Выход"))
        self.assertEqual(trayface.wait(10), 0)

    def test_a_watcher_that_restarts_gets_the_item_again(self):
        self.bus.start_watcher()
        trayface = self.start()
        self.wait_item(trayface)
        self.bus.stop_watcher()
        self.bus.start_watcher()
        service = self.wait_item(trayface)
        self.assertEqual(self.bus.item(service)["title"], "Часы")
        time.sleep(0.5)
        self.assertEqual(self.bus.items(), [service], "more than one item")
        self.assertEqual(trayface.windows(visible_only=True), [])

    def test_help_and_the_about_box_open_from_the_items_menu(self):
        self.bus.start_watcher()
        trayface = self.start()
        service = self.wait_item(trayface)
        item = self.bus.item(service)
        self.bus.click(service, self.entry(item, "Справка"))
        harness.wait_for_window(self.display, timeout=10, name=HELP_TITLE, visible_only=True)
        self.bus.click(service, self.entry(item, "О программе"))
        box = harness.wait_for_window(self.display, timeout=10, name=BOX_TITLE, visible_only=True)
        self.assertIn(box, trayface.windows(visible_only=True))
        self.assertTrue(trayface.running)

    def test_the_icon_and_tooltip_change_at_the_minute(self):
        self.bus.start_watcher()
        trayface = self.start()
        service = self.wait_item(trayface)
        before = self.bus.item(service)
        # At most a minute: the next wall-clock minute changes the face's text.
        deadline = time.monotonic() + 65
        after = before
        while time.monotonic() < deadline and after["tooltip"]["title"] == before["tooltip"]["title"]:
            time.sleep(0.5)
            after = self.bus.item(service)
        self.assertNotEqual(after["tooltip"]["title"], before["tooltip"]["title"])
        self.assertNotEqual([icon["argb"] for icon in after["icons"]], [icon["argb"] for icon in before["icons"]])
        self.assertEqual(self.bus.items(), [service])

    def test_an_xembed_tray_that_comes_later_takes_the_face_back(self):
        self.bus.start_watcher()
        trayface = self.start()
        service = self.wait_item(trayface)
        tray = self.start_panel(panels.Trayer)
        harness.wait_until(lambda: service not in self.bus.items(), 10,
                           message=f"the item stayed\nstderr:\n{trayface.stderr_text()}")
        root = harness.root_window(self.display)

        def docked():
            return [window for window in trayface.windows(visible_only=True)
                    if harness.window_name(self.display, window) == "Form1"
                    and harness.parent(self.display, window) != root]
        harness.wait_until(docked, 10, message="the face did not dock into the tray")
        # The tray goes: the item comes back.
        tray.close()
        harness.wait_until(lambda: self.bus.items(), 15, message="no item after the tray went")

    def test_with_no_host_at_all_the_clock_says_so_once_in_its_message_box(self):
        trayface = self.start()
        box = harness.wait_for_window(self.display, timeout=20, name="Часы", visible_only=True)
        self.assertIn(box, trayface.windows(visible_only=True))
        self.assertEqual(trayface.stderr_text().count(WAITING_LINE), 1)
        # A watcher that comes now still gets the item, and the box, told of nothing to dock
        # into, closes itself as it does once a face docks.
        self.bus.start_watcher()
        self.wait_item(trayface)
        harness.wait_until(lambda: not harness.find_windows(self.display, name="Часы", visible_only=True), 5,
                           message="the box stayed once the item was shown")

    def test_a_tray_that_is_only_kdes_proxy_leaves_the_face_to_the_status_notifier(self):
        self.start_panel(ProxyTray)
        self.bus.start_watcher()
        trayface = self.start()
        self.wait_item(trayface)
        time.sleep(0.5)
        self.assertEqual(trayface.windows(visible_only=True), [], "the face docked into the proxy's tray")

    def test_the_primary_activation_opens_the_clocks_menu_at_the_pointer(self):
        self.bus.start_watcher()
        trayface = self.start()
        service = self.wait_item(trayface)
        harness.run_tool(self.display, "xdotool", "mousemove", "500", "400")
        self.bus.ask("activate", service)
        menu = harness.wait_for_window(self.display, timeout=10, name=MENU_TITLE, visible_only=True)
        rect = harness.geometry(self.display, menu)
        self.assertEqual((rect.right, rect.bottom), (500, 380))


@unittest.skipUnless(fixture_available() and panels.available(panels.XfcePanel), "xfce4-panel and the fixture are needed")
class NotifierFaceInXfce(panels.PanelTestCase):
    """Xfce's tray is a status-notifier host and an XEmbed tray at once (and takes the XEmbed tray
    back from whoever takes it): there the face is one of the tray's XEmbed icons, no item."""

    def test_xfces_tray_gets_the_face_as_an_xembed_icon_and_no_item(self):
        panel = self.start_panel(panels.XfcePanel, size=34, icon_size=22)
        bus = {"DBUS_SESSION_BUS_ADDRESS": panel.bus_address}
        harness.wait_until(lambda: "true" in subprocess.run(
            ["gdbus", "call", "--session", "-d", "org.kde.StatusNotifierWatcher", "-o", "/StatusNotifierWatcher", "-m",
             "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"],
            env={**os.environ, **bus}, capture_output=True, text=True).stdout, 15,
            message="Xfce's tray registered no host")
        trayface = self.start_trayface(self.make_app_dir(), env=bus)
        root = harness.root_window(self.display)
        harness.wait_until(lambda: [window for window in trayface.windows(visible_only=True)
                                    if harness.parent(self.display, window) != root], 10,
                           message=f"the face did not dock into Xfce's tray\n{trayface.stderr_text()}")
        time.sleep(0.5)
        self.assertEqual(bus_items(bus), [])
        harness.screenshot(self.display, SHOTS / "notifier-xfce.png", panel.rect)

if __name__ == "__main__":
    unittest.main()
