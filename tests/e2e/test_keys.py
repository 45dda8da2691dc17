"""Keys through the real binary: Esc closes the menu, the arrows and Enter choose in it; Esc
cancels the style editor; a size typed key by key into the editor is committed as typed."""

import struct
import time
import unittest

import harness
from clockui import EDITOR_TITLE, ClockTestCase
from test_editor import APPLY, BOLD, DOUBLE_CLICK_GAP, EditorTestCase, twips_rect

SIZE_BOX = twips_rect(2760, 2370, 855, 370)
SIZE_OFFSET = 20  # of the record's 16-bit size


class MenuKeys(ClockTestCase):
    def open_focused_menu(self) -> int:
        menu = self.open_menu()
        harness.wait_until(lambda: harness.focused_window(self.display) == menu, 5,
                           message="the menu has no keyboard focus")
        return menu

    def test_esc_closes_the_menu(self):
        menu = self.open_focused_menu()
        harness.key(self.display, "Escape")
        self.wait_menu_gone(menu)
        self.assert_running()

    def test_down_and_enter_open_the_style_editor(self):
        self.open_focused_menu()
        harness.key(self.display, "Down")
        harness.key(self.display, "Return")
        harness.wait_for_window(self.display, timeout=10, name=EDITOR_TITLE, visible_only=True)
        self.assert_running()

    def test_up_from_no_label_lights_the_last_and_comes_round_to_the_first(self):
        self.open_focused_menu()
        harness.key(self.display, "Up", "Down")  # "Выход", then round to "Редактор стилей"
        harness.key(self.display, "KP_Enter")
        harness.wait_for_window(self.display, timeout=10, name=EDITOR_TITLE, visible_only=True)
        self.assert_running()


class EditorKeys(EditorTestCase):
    def focus_size_box(self):
        harness.wait_until(lambda: harness.focused_window(self.display) == self.editor, 5,
                           message="the editor has no keyboard focus")
        self.click(SIZE_BOX)

    def test_esc_cancels_the_editor(self):
        self.open_editor()
        self.click(BOLD)
        self.focus_size_box()
        harness.type_text(self.display, "13")
        harness.key(self.display, "Escape")
        self.wait_editor_gone()
        self.assertEqual(self.files(), self.files_before)
        self.assert_running()

    def apply_and_wait_for(self, size: int):
        self.click(APPLY)
        harness.wait_until(lambda: struct.unpack_from("<h", self.app.read_skinfont(), SIZE_OFFSET)[0] == size, 5,
                           message=f"the record did not get the size {size}")
        time.sleep(DOUBLE_CLICK_GAP)  # the next click on Apply is no double-click

    def test_sizes_typed_key_by_key_are_applied_as_typed(self):
        self.open_editor()
        self.focus_size_box()
        # The box's text selected, then replaced by what is typed.
        for typed, stored in (("10", 10), ("100", 100), ("7.9", 8)):
            with self.subTest(typed=typed):
                harness.key(self.display, "ctrl+a")
                harness.type_text(self.display, typed)
                self.apply_and_wait_for(stored)
        # Backspacing 12 to 1 and typing 2 again: 12, not the 8 that a 1 read alone would make.
        harness.key(self.display, "ctrl+a")
        harness.type_text(self.display, "12")
        time.sleep(0.8)  # the pause after which the typing counts as finished
        harness.key(self.display, "BackSpace")
        harness.type_text(self.display, "2")
        self.apply_and_wait_for(12)
        self.editor_capture().save_png(self.shot_path("typed"))
        self.assert_running()


if __name__ == "__main__":
    unittest.main()
