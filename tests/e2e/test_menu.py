"""The pop-up menu through the real binary docked in the stand-in taskbar: opening above the
pointer, the lit label, dismissal by the pointer, and its five commands."""

import stat
import time
import unittest

import harness
from clockui import (ABOUT, BOX_TITLE, EDITOR, EDITOR_TITLE, EXIT, HELP, HELP_TITLE, MENU_LABELS,
                     TASK_TIMER, ClockTestCase, dominant)
from harness import Rect

MENU_SIZE = (146, 177)
GAP_ABOVE_POINTER = 20
WHITE = (255, 255, 255)
LINE1_Y = 64


class Opening(ClockTestCase):
    def test_a_click_on_the_face_opens_the_menu_above_the_pointer_in_the_topmost_band(self):
        x, y = self.face_point
        started = time.monotonic()
        menu = self.open_menu()
        opened_in = time.monotonic() - started
        print(f"\nmenu: click to mapped window in {opened_in * 1000:.0f} ms")

        self.assertEqual(harness.geometry(self.display, menu),
                         Rect(x - MENU_SIZE[0], y - MENU_SIZE[1] - GAP_ABOVE_POINTER, *MENU_SIZE))
        self.assertEqual(harness.parent(self.display, menu), harness.root_window(self.display))
        self.assertIn("_NET_WM_STATE_ABOVE", harness.get_property(self.display, menu, "_NET_WM_STATE") or "")
        self.assertEqual(harness.window_pid(self.display, menu), self.trayface.pid)
        # Left where it is, the pointer keeps it open.
        time.sleep(0.4)
        self.assertEqual(self.menus(), [menu])

    def test_the_label_under_the_pointer_is_lit_and_stays_lit_off_the_labels(self):
        menu = self.open_menu()
        rect = harness.geometry(self.display, menu)
        harness.mouse_move(self.display, *self.label_point(menu, TASK_TIMER))
        time.sleep(0.2)
        shot = harness.capture(self.display, rect)
        shot.save_png(self.shot_path("lit"))

        lit = dominant(shot, MENU_LABELS[TASK_TIMER])
        self.assertNotEqual(lit, WHITE)
        for index in (EDITOR, HELP, ABOUT, EXIT):
            self.assertEqual(dominant(shot, MENU_LABELS[index]), WHITE, index)
        # The normal labels print their text in the colour the lit one is filled with.
        label = MENU_LABELS[EDITOR]
        editor = harness.capture(self.display, Rect(rect.x + label.x, rect.y + label.y, label.width, label.height))
        self.assertGreater(editor.count(lit, tolerance=40), 20)
        # The side picture runs down the left, the outline's last column is one short of the edge.
        self.assertNotEqual(shot.pixel(10, 20), WHITE)
        self.assertNotEqual(shot.pixel(MENU_SIZE[0] - 2, 90), WHITE)
        self.assertEqual(shot.pixel(MENU_SIZE[0] - 1, 90), WHITE)

        # Onto Line1: "Таймер задач" stays lit; on to "Справка": only "Справка" is.
        harness.mouse_move(self.display, rect.x + 80, rect.y + LINE1_Y)
        time.sleep(0.2)
        shot = harness.capture(self.display, rect)
        self.assertEqual(dominant(shot, MENU_LABELS[TASK_TIMER]), lit)
        harness.mouse_move(self.display, *self.label_point(menu, HELP))
        time.sleep(0.2)
        shot = harness.capture(self.display, rect)
        self.assertEqual(dominant(shot, MENU_LABELS[HELP]), lit)
        self.assertEqual(dominant(shot, MENU_LABELS[TASK_TIMER]), WHITE)

    def test_a_second_click_on_the_face_keeps_the_one_menu_in_place(self):
        menu = self.open_menu()
        where = harness.geometry(self.display, menu)
        x, y = self.face_point
        harness.mouse_click(self.display, 1, x - 5, y + 2)  # still on the face, in the strip
        time.sleep(0.4)
        self.assertEqual(self.menus(), [menu])
        self.assertEqual(harness.geometry(self.display, menu), where)

    def test_a_reopened_menu_has_no_label_lit(self):
        menu = self.open_menu()
        harness.mouse_move(self.display, *self.label_point(menu, ABOUT))
        x, y = self.face_point
        harness.mouse_move(self.display, x + 40, y)
        self.wait_menu_gone(menu)
        menu = self.open_menu()
        time.sleep(0.2)
        shot = harness.capture_window(self.display, menu)
        for index, label in enumerate(MENU_LABELS):
            self.assertEqual(dominant(shot, label), WHITE, index)


class DismissalByThePointer(ClockTestCase):
    def test_straight_down_keeps_it_and_one_pixel_right_of_the_opening_column_closes_it_quickly(self):
        menu = self.open_menu()
        x, y = self.face_point
        harness.mouse_move(self.display, x, y + 10)  # down onto the taskbar
        time.sleep(0.35)
        self.assertTrue(harness.is_viewable(self.display, menu))

        harness.mouse_move(self.display, x + 1, y + 10)
        moved = time.monotonic()
        while harness.is_viewable(self.display, menu) and time.monotonic() - moved < 2:
            pass
        closed_in = time.monotonic() - moved
        self.assertLess(closed_in, 0.2, f"closed after {closed_in * 1000:.0f} ms")
        self.assert_running()

    def test_the_top_row_keeps_it_and_the_row_above_closes_it(self):
        menu = self.open_menu()
        rect = harness.geometry(self.display, menu)
        harness.mouse_move(self.display, rect.x + 60, rect.y)
        time.sleep(0.35)
        self.assertTrue(harness.is_viewable(self.display, menu))
        # Out through the bottom edge into the gap: still open.
        harness.mouse_move(self.display, rect.x + 60, rect.bottom + 5)
        time.sleep(0.35)
        self.assertTrue(harness.is_viewable(self.display, menu))
        harness.mouse_move(self.display, rect.x + 60, rect.y - 1)
        self.wait_menu_gone(menu, timeout=0.5)


class AtTheTopOfTheScreen(ClockTestCase):
    def taskbar_args(self):
        return ("--top",)

    def test_the_menu_opens_below_the_pointer_and_every_label_can_be_reached(self):
        x, y = self.face_point
        menu = self.open_menu()
        where = harness.geometry(self.display, menu)
        self.assertEqual(where, Rect(x - MENU_SIZE[0], y + GAP_ABOVE_POINTER, *MENU_SIZE))
        time.sleep(0.35)
        self.assertTrue(harness.is_viewable(self.display, menu))
        for index, label in enumerate(MENU_LABELS):
            harness.mouse_move(self.display, *self.label_point(menu, index))
            time.sleep(0.2)
            self.assertNotEqual(dominant(harness.capture(self.display, where), label), WHITE, index)
        self.assertTrue(harness.is_viewable(self.display, menu))
        # Its strip runs upwards now: below its last row the menu closes.
        harness.mouse_move(self.display, where.x + 60, where.bottom - 1)
        time.sleep(0.35)
        self.assertTrue(harness.is_viewable(self.display, menu))
        harness.mouse_move(self.display, where.x + 60, where.bottom)
        self.wait_menu_gone(menu, timeout=0.5)


TIMER_SCRIPT = """#!/bin/sh
here=$(dirname "$0")
echo "$#" > "$here/args"
touch "$here/marker"
"""


class Commands(ClockTestCase):
    def prepare(self, app):
        self.timer_folder = app.path / "Таймер"
        self.timer_folder.mkdir()
        program = self.timer_folder / "Timer.exe"
        program.write_text(TIMER_SCRIPT)
        program.chmod(stat.S_IRWXU)
        (app.data_dir / "Timer.txt").write_bytes(str(self.timer_folder).encode("cp1251"))
        self.skin_before = (app.read_skinfont(), app.read_skinpic())

    def test_task_timer_starts_the_program_from_the_folder_in_timer_txt(self):
        menu = self.open_menu()
        self.choose(menu, TASK_TIMER)
        harness.wait_until(lambda: (self.timer_folder / "marker").exists(), 5,
                           message="the task timer did not start")
        self.assertEqual((self.timer_folder / "args").read_text().strip(), "0")
        self.wait_menu_gone(menu)
        self.assertEqual(harness.find_windows(self.display, name=BOX_TITLE, visible_only=True), [])
        self.assert_running()

    def test_a_task_timer_that_is_not_there_gives_a_message_and_the_clock_goes_on(self):
        (self.app.data_dir / "Timer.txt").write_bytes(b"/nonexistent/tasktimer")
        menu = self.open_menu()
        self.choose(menu, TASK_TIMER)
        box = harness.wait_for_window(self.display, timeout=5, name=BOX_TITLE, visible_only=True)
        self.wait_menu_gone(menu)
        harness.screenshot(self.display, self.shot_path("message"), harness.geometry(self.display, box))
        self.close_box(box)
        self.assert_running()
        self.open_menu()  # the menu still opens

    def test_about_shows_the_box_and_closes_the_menu(self):
        menu = self.open_menu()
        self.choose(menu, ABOUT)
        box = harness.wait_for_window(self.display, timeout=5, name=BOX_TITLE, visible_only=True)
        self.wait_menu_gone(menu)
        time.sleep(0.2)
        harness.screenshot(self.display, self.shot_path("about"), harness.geometry(self.display, box))
        self.close_box(box)
        self.assertEqual(self.menus(), [])
        self.assert_running()

    def test_a_press_over_help_released_over_exit_opens_the_help(self):
        menu = self.open_menu()
        harness.mouse_drag(self.display, self.label_point(menu, HELP), self.label_point(menu, EXIT), steps=4)
        harness.wait_for_window(self.display, timeout=10, name=HELP_TITLE, visible_only=True)
        self.wait_menu_gone(menu)
        time.sleep(0.3)
        self.assert_running()

    def test_the_right_and_the_middle_button_run_commands_as_the_left_does(self):
        menu = self.open_menu()
        self.choose(menu, ABOUT, button=3)
        self.close_box(harness.wait_for_window(self.display, timeout=5, name=BOX_TITLE, visible_only=True))
        menu = self.open_menu()
        self.choose(menu, TASK_TIMER, button=2)
        harness.wait_until(lambda: (self.timer_folder / "marker").exists(), 5,
                           message="the task timer did not start")
        self.assert_running()

    def test_style_editor_opens_from_the_menu_and_choosing_it_again_keeps_the_one_editor(self):
        menu = self.open_menu()
        self.choose(menu, EDITOR)
        editor = harness.wait_for_window(self.display, timeout=10, name=EDITOR_TITLE, visible_only=True)
        # The editor takes the focus, and the menu closes by its own rule.
        self.wait_menu_gone(menu)
        time.sleep(0.3)
        harness.screenshot(self.display, self.shot_path("editor"), harness.geometry(self.display, editor))

        menu = self.open_menu()
        self.choose(menu, EDITOR)
        harness.wait_until(lambda: harness.focused_window(self.display) == editor, timeout=5,
                           message="the editor did not come forward")
        self.assertEqual(harness.find_windows(self.display, name=EDITOR_TITLE, visible_only=True), [editor])
        self.assert_running()

    def test_exit_ends_the_program_at_once_with_the_help_and_the_editor_open_and_saves_nothing(self):
        menu = self.open_menu()
        self.choose(menu, HELP)
        harness.wait_for_window(self.display, timeout=10, name=HELP_TITLE, visible_only=True)
        menu = self.open_menu()
        self.choose(menu, EDITOR)
        harness.wait_for_window(self.display, timeout=10, name=EDITOR_TITLE, visible_only=True)
        menu = self.open_menu()
        self.choose(menu, EXIT)
        self.assertEqual(self.trayface.wait(timeout=5), 0)
        self.assertEqual(self.trayface.windows(visible_only=False), [])
        self.assertEqual((self.app.read_skinfont(), self.app.read_skinpic()), self.skin_before)


if __name__ == "__main__":
    unittest.main()
