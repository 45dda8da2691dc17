"""The real-panel fixtures (panels.py): each panel comes up on its own display with a tray,
grants a plain XEmbed icon that wants 58 x 28 the size it is known to give, goes away when
killed, comes back when started again, and leaves no process behind when closed."""

import unittest

import harness
import panels
import xembed

WANTED = (58, 28)


class PanelFixture(panels.PanelTestCase):
    """Subclasses name the panel, its options and the size its tray gives a 58 x 28 icon."""

    panel_class: type = None
    options: dict = {}
    granted: tuple = None
    edge = "bottom"

    def setUp(self):
        self.panel = self.start_panel(self.panel_class, **self.options)

    def dock_icon(self) -> tuple:
        icon = xembed.TrayIcon(self.display, *WANTED)
        self.addCleanup(icon.close)
        return icon, icon.dock()

    def assert_up(self):
        panel = self.panel
        self.assertTrue(panel.running, panel.log_text())
        self.assertEqual(xembed.tray_owner(self.display), panel.tray_owner)
        self.assertTrue(harness.window_exists(self.display, panel.tray_owner))
        self.assertTrue(harness.is_viewable(self.display, panel.panel_window))
        rect = panel.rect
        screen = self.display.rect
        self.assertEqual((rect.x, rect.width), (0, screen.width), rect)
        if self.edge == "bottom":
            self.assertEqual(rect.bottom, screen.bottom, rect)
        else:
            self.assertEqual(rect.y, 0, rect)

    def test_comes_up_with_a_tray_and_grants_the_known_size(self):
        self.assert_up()
        icon, size = self.dock_icon()
        self.assertEqual(size, self.granted)
        # The icon lies inside the panel's window.
        placed = harness.geometry(self.display, icon.window)
        panel = self.panel.rect
        self.assertTrue(panel.contains(placed.x, placed.y) and panel.contains(placed.right - 1, placed.bottom - 1),
                        f"icon at {placed}, panel at {panel}")

    def test_killed_its_tray_goes_and_started_again_a_new_one_takes_icons(self):
        icon, _ = self.dock_icon()
        first_pid = self.panel.pid
        self.panel.kill()
        self.assertFalse(self.panel.running)
        self.assertEqual(xembed.tray_owner(self.display), 0)
        self.assertEqual(harness.find_windows(self.display, pid=first_pid), [])

        self.panel.start()
        self.assertNotEqual(self.panel.pid, first_pid)
        self.assert_up()
        again, size = self.dock_icon()
        self.assertEqual(size, self.granted)

    def test_close_ends_every_process_it_started_and_deletes_its_home(self):
        home = self.panel.home
        started = self.panel.leftover_processes()
        self.assertIn(self.panel.pid, started)
        self.assertGreaterEqual(len(started), 2, "the panel and its bus")
        self.panel.close()
        self.assertEqual([pid for pid in started if panels._alive(pid)], [])
        self.assertFalse(home.exists())
        self.assertEqual(xembed.tray_owner(self.display), 0)


class Trayer(PanelFixture):
    panel_class = panels.Trayer
    granted = (58, 28)


class Tint2(PanelFixture):
    panel_class = panels.Tint2
    granted = (22, 22)


class XfcePanelRectangularIcons(PanelFixture):
    panel_class = panels.XfcePanel
    granted = (58, 28)

    def test_the_settings_come_from_the_seeded_file_in_its_own_home(self):
        channel = self.panel.home / ".config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml"
        self.assertIn('name="square-icons" type="bool" value="false"', channel.read_text())
        self.assertEqual(self.panel.rect.height, 35)  # size 34 and the panel's one-pixel border


class XfcePanelSquareIcons(PanelFixture):
    panel_class = panels.XfcePanel
    options = {"square_icons": True}
    granted = (28, 28)


class LxPanel(PanelFixture):
    panel_class = panels.LxPanel
    granted = (24, 24)


class MatePanel(PanelFixture):
    """mate-panel at height 28: its clock applet and its notification area in the top panel."""

    panel_class = panels.MatePanel
    options = {"size": 28}
    granted = (58, 28)
    edge = "top"

    def test_its_clock_is_a_clock_applet_window_deep_in_the_panel(self):
        clock = self.panel.clock_window
        self.assertEqual(harness.window_class(self.display, clock)[1], "Clock-applet")
        tree = harness.window_tree(self.display, self.panel.panel_window)
        self.assertIn(clock, [node.id for node in tree.walk()][2:], "below a socket window of the panel")
        rect = harness.geometry(self.display, clock)
        self.assertEqual(rect.height, 28)
        self.assertEqual(rect.right, self.display.width)

    def test_killed_its_clock_goes_too(self):
        self.panel.kill()
        self.assertEqual(harness.find_windows(self.display, class_name="Clock-applet"), [])
        self.panel.start()
        self.assertTrue(harness.is_viewable(self.display, self.panel.clock_window))


del PanelFixture

if __name__ == "__main__":
    unittest.main()
