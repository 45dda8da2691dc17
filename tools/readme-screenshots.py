#!/usr/bin/env python3
"""Takes the README's screenshots of the face on each panel fixture of tests/e2e/panels.py, with
the panel's own default settings and with the tests' ones (and trayer at 200 %), and over the
stand-in taskbar, into docs/screenshots/. Needs a build (build/bin) and what
`tools/setup.sh tests` installs."""

import os
import sys
import time
import unittest
from pathlib import Path

repo = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(repo / "tests" / "e2e"))
os.environ.setdefault("TRAYFACE_BIN", str(repo / "build" / "bin" / "trayface"))
os.environ.setdefault("TRAYFACE_TASKBAR", str(repo / "build" / "bin" / "trayface-standin-taskbar"))

import harness  # noqa: E402
import panels  # noqa: E402

OUT = repo / "docs" / "screenshots"
MARGIN = 24
SHOTS = [
    ("trayer", panels.Trayer, {}, {}),
    ("trayer-26", panels.Trayer, {"height": 26}, {}),
    ("trayer-200", panels.Trayer, {}, {"QT_SCALE_FACTOR": "2"}),
    ("tint2", panels.Tint2, {}, {}),
    ("lxpanel", panels.LxPanel, {}, {}),
    ("xfce4-panel", panels.XfcePanel, {}, {}),
    ("xfce4-panel-square-icons", panels.XfcePanel, {"square_icons": True}, {}),
    ("xfce4-panel-26-square-icons", panels.XfcePanel, {"size": 26, "icon_size": 22, "square_icons": True}, {}),
    ("mate-panel", panels.MatePanel, {}, {}),
]


def face_of(display, trayface):
    for window in harness.find_windows(display, pid=trayface.pid, visible_only=True):
        if harness.window_name(display, window) == "Form1" and harness.parent(display, window) != harness.root_window(display):
            return window
    return None


def around(display, rect, bounds):
    left = max(bounds.x, rect.x - MARGIN)
    top = max(bounds.y, rect.y - MARGIN // 3)
    right = min(bounds.right, rect.right + MARGIN)
    bottom = min(bounds.bottom, rect.bottom + MARGIN // 3)
    return harness.Rect(left, top, right - left, bottom - top)


class Screenshots(panels.PanelTestCase):
    def test_take(self):
        OUT.mkdir(parents=True, exist_ok=True)
        screen = harness.Rect(0, 0, self.display.width, self.display.height)
        for name, panel_class, options, env in SHOTS:
            if not panels.available(panel_class):
                print(f"{name}: {panel_class.name} is not installed", flush=True)
                continue
            panel = self.start_panel(panel_class, **options)
            trayface = self.start_trayface(self.make_app_dir(), env=env)
            face = harness.wait_until(lambda: face_of(self.display, trayface), 15, interval=0.2)
            time.sleep(2)  # laid out, drawn
            rect = harness.geometry(self.display, face)
            harness.screenshot(self.display, OUT / f"{name}.png", around(self.display, rect, panel.rect))
            print(f"{name}: {rect.width} x {rect.height}", flush=True)
            trayface.close()
            panel.close()
        taskbar = self.start_taskbar()
        trayface = self.start_trayface(self.make_app_dir())
        face = harness.wait_until(lambda: face_of(self.display, trayface), 15, interval=0.2)
        time.sleep(1)
        rect = harness.geometry(self.display, face)
        harness.screenshot(self.display, OUT / "standin-taskbar.png", around(self.display, rect, screen))
        print(f"standin-taskbar: {rect.width} x {rect.height}", flush=True)
        taskbar.close()


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
