"""The docked clock and its pop-up menu for the end-to-end tests of the windows it opens: a
test case that starts the stand-in taskbar and trayface in a fresh application folder for
every test, and the steps that open the menu and choose a command.

Screenshots go to TRAYFACE_SCREENSHOT_DIR when it is set, else into the test's application
folder (deleted with it)."""

import math
import os
import struct
from pathlib import Path

import harness
from harness import Rect

MENU_TITLE = "Меню"
BOX_TITLE = "Часы"
HELP_TITLE = "Помощь"
EDITOR_TITLE = "Редактор стилей"
FACE_ORIGIN = (6, 8)  # picScr inside the clock window, in pixels at 96 dpi
FACE_SIZE = (38, 17)  # the built-in face picture
FACE_BLUE = (13, 141, 234)  # the built-in face's commonest colour
DESIGN_WINDOW = (58, 28)  # the clock window over a 60 x 30 clock, in which the face is designed
# lblLab in the menu, left, top, width, height at 96 dpi, top to bottom.
MENU_LABELS = [Rect(32, top, 105, 17) for top in (8, 32, 80, 104, 152)]
EDITOR, TASK_TIMER, HELP, ABOUT, EXIT = range(5)

COLOUR_OFFSET = 22


def below_the_time(picture: Rect) -> tuple:
    """A point of a picture box that no digit of the time reaches at any hour: the time is
    printed from the box's top-left corner, its digits standing on the baseline, which lies a
    descent above the bottom of its last line. The built-in style's line ends above the
    picture's bottom row, and a time fitted into a box ends inside it: that row lies below
    every digit. One column in, clear of a stretched picture's blended edge."""
    return picture.x + 1, picture.bottom - 1


def skin_record(name: str, size: int, colour: int, bold: bool, italic: bool) -> bytes:
    """Skinfont.dat's record: the name in windows-1251 padded with spaces to 20 bytes, then
    size, colour (0x00BBGGRR), bold and italic (-1 for true), little-endian."""
    return (name.encode("cp1251").ljust(20, b" ")[:20]
            + struct.pack("<hiHH", size, colour, 0xFFFF if bold else 0, 0xFFFF if italic else 0))


def record_colour(record: bytes) -> tuple:
    """The record's text colour as (red, green, blue); only plain colours have one."""
    value, = struct.unpack_from("<I", record, COLOUR_OFFSET)
    if value & 0xFF000000:
        raise ValueError(f"colour {value:#010x} is no plain RGB colour")
    return value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF


def dominant(capture: harness.Capture, area: Rect):
    """The commonest colour of an area of a capture (capture coordinates)."""
    colours = [capture.pixel(x, y) for y in range(area.y, area.bottom) for x in range(area.x, area.right)]
    return max(set(colours), key=colours.count)


def scaled(value: float, scale: float) -> int:
    """A length in pixels at 96 dpi as the screen shows it at a scale (halves up, as Qt rounds)."""
    return int(value * scale + 0.5)


def scaled_rect(rect: Rect, scale: float) -> Rect:
    return Rect(*(scaled(value, scale) for value in rect))


def face_picture(width: int, height: int, picture: tuple = FACE_SIZE) -> Rect:
    """Where the face's picture lies in a window of width x height logical pixels: the design
    scaled by the largest factor that fits and centred, its picture cut by the design's edge;
    in a square slot, the whole slot."""
    if width * 2 <= height * 3:
        return Rect(0, 0, width, height)
    factor = min(width / DESIGN_WINDOW[0], height / DESIGN_WINDOW[1])
    shown = (min(picture[0], DESIGN_WINDOW[0] - FACE_ORIGIN[0]), min(picture[1], DESIGN_WINDOW[1] - FACE_ORIGIN[1]))
    left = (width - DESIGN_WINDOW[0] * factor) / 2 + FACE_ORIGIN[0] * factor
    top = (height - DESIGN_WINDOW[1] * factor) / 2 + FACE_ORIGIN[1] * factor
    return Rect(math.floor(left + 0.5), math.floor(top + 0.5),
                math.floor(shown[0] * factor + 1e-9), math.floor(shown[1] * factor + 1e-9))


class ClockTestCase(harness.DisplayTestCase):
    """Every test gets the stand-in taskbar (taskbar_args()), an application folder that
    prepare() may change, and trayface docked and printing its first time. With scale set,
    trayface runs with that QT_SCALE_FACTOR and the places below are in its device pixels."""

    scale = 1

    def setUp(self):
        self.taskbar = self.start_taskbar(*self.taskbar_args())
        self.app = self.make_app_dir()
        self.prepare(self.app)
        env = {"QT_SCALE_FACTOR": str(self.scale)} if self.scale != 1 else None
        self.trayface = self.start_trayface(self.app, env=env)
        self.clock_window = self.trayface.wait_for_window(class_name="trayface")
        clock = harness.geometry(self.display, self.clock_window)
        face = scaled_rect(Rect(*FACE_ORIGIN, *FACE_SIZE), self.scale)
        self.face = Rect(clock.x + face.x, clock.y + face.y, face.width, face.height)
        self.face_point = self.face.centre
        # The timer prints the first time only once the start-up is over, which hides the
        # window once more while it captures the backdrop.
        self.wait_for_face_text(record_colour(self.app.read_skinfont()))

    def taskbar_args(self):
        return ()

    def prepare(self, app: harness.AppDir):
        pass

    def wait_for_face_text(self, colour, condition=lambda face: True, timeout: float = 10.0,
                           message: str = "the face printed no text") -> harness.Capture:
        """The face's pixels once they hold text in the colour and meet the condition."""
        def shows_text():
            face = harness.capture(self.display, self.face)
            return face if face.count(colour, tolerance=60) >= 10 and condition(face) else None
        return harness.wait_until(shows_text, timeout, message=message)

    def shot_path(self, name: str) -> Path:
        folder = Path(os.environ.get("TRAYFACE_SCREENSHOT_DIR") or self.app.path)
        folder.mkdir(parents=True, exist_ok=True)
        return folder / f"{self.id().rsplit('.', 1)[-1]}-{name}.png"

    def menus(self):
        return harness.find_windows(self.display, name=MENU_TITLE, visible_only=True)

    def open_menu(self, at=None) -> int:
        """Clicks the face (at a point of it) and returns the menu's window once it shows."""
        harness.mouse_click(self.display, 1, *(at or self.face_point))
        return harness.wait_for_window(self.display, timeout=5, name=MENU_TITLE, visible_only=True)

    def label(self, index: int) -> Rect:
        """lblLab index inside the menu, as the screen shows it."""
        return scaled_rect(MENU_LABELS[index], self.scale)

    def label_point(self, menu: int, index: int):
        rect = harness.geometry(self.display, menu)
        label = self.label(index)
        return rect.x + label.x + label.width // 2, rect.y + label.y + label.height // 2

    def choose(self, menu: int, index: int, button: int = 1):
        harness.mouse_click(self.display, button, *self.label_point(menu, index))

    def open_from_menu(self, index: int, title: str) -> int:
        """Chooses the menu's command and returns the window titled so once it shows."""
        self.choose(self.open_menu(), index)
        return harness.wait_for_window(self.display, timeout=10, name=title, visible_only=True)

    def wait_menu_gone(self, menu: int, timeout: float = 2.0):
        harness.wait_until(lambda: not harness.is_viewable(self.display, menu), timeout,
                           message="the menu stayed open")

    def close_box(self, box: int):
        """Presses Return in a message box once it has the keyboard focus."""
        harness.wait_until(lambda: harness.focused_window(self.display) == box, timeout=5,
                           message="the box has no keyboard focus")
        harness.key(self.display, "Return")
        harness.wait_until(lambda: not harness.is_viewable(self.display, box), 5, message="the box stayed")

    def assert_running(self):
        self.assertTrue(self.trayface.running, self.trayface.stderr_text())
