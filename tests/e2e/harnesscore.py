"""What the X11 and the Wine end-to-end harnesses share: rectangles, waiting, throw-away
application folders, and the screen's pixels through ImageMagick's import.

harness.py (the X11 tests, one Xvfb per module) and tests/windows/wine_desktop.py (the Wine
tests, on run.sh's display) build on these and give tests the same names: AppDir with path,
executable, root, data_dir and help_dir; wait_until(predicate, timeout, message); capture()
giving a Capture, whose colours a test iterates or reads by pixel(); colours_close();
screenshot(). Python 3 standard library only.
"""

from __future__ import annotations

import collections
import shutil
import struct
import subprocess
import tempfile
import time
import zlib
from pathlib import Path
from typing import Callable, Iterable, Iterator, NamedTuple, Optional, Sequence, TypeVar, Union

Colour = tuple  # (red, green, blue), 0..255 each
T = TypeVar("T")


class HarnessError(RuntimeError):
    """A tool or process of the harness failed in a way no test expects."""


class HarnessTimeout(AssertionError):
    """Something a test waited for did not happen in time; reported as a test failure."""


class Rect(NamedTuple):
    """A rectangle in pixels; right and bottom lie one past the last column and row."""

    x: int
    y: int
    width: int
    height: int

    @property
    def right(self) -> int:
        return self.x + self.width

    @property
    def bottom(self) -> int:
        return self.y + self.height

    @property
    def centre(self) -> tuple:
        return (self.x + self.width // 2, self.y + self.height // 2)

    def contains(self, x: int, y: int) -> bool:
        return self.x <= x < self.right and self.y <= y < self.bottom

    def inset(self, by: int) -> "Rect":
        return Rect(self.x + by, self.y + by, self.width - 2 * by, self.height - 2 * by)


# ---------------------------------------------------------------------------------------------
# Waiting


def wait_until(predicate: Callable[[], T], timeout: float = 10.0, message: Optional[str] = None,
               interval: float = 0.05) -> T:
    """Polls predicate until it returns something truthy and returns that; HarnessTimeout after
    timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise HarnessTimeout(message or f"condition not met within {timeout} s")
        time.sleep(interval)


# ---------------------------------------------------------------------------------------------
# Application folders


class AppDir:
    """A throw-away application folder, path, inside a temporary folder of its own, root:
    executable (a copy of the built program) with the Data/ and Help/ folders, as
    copy_into() lays them out. Tests change its files freely; cleanup() deletes root."""

    executable_name: str = "trayface"

    def __init__(self, source: Path, prefix: str = "trayface-app-"):
        self.source = Path(source)
        self.root = Path(tempfile.mkdtemp(prefix=prefix))
        self.path = self.root / "trayface"
        try:
            self.copy_into(self.path)
        except BaseException:
            self.cleanup()
            raise
        self.executable = self.path / self.executable_name

    def copy_into(self, folder: Path) -> None:
        """Lays the application folder out from source (a folder to copy whole by default)."""
        shutil.copytree(self.source, folder)

    @property
    def data_dir(self) -> Path:
        return self.path / "Data"

    @property
    def help_dir(self) -> Path:
        return self.path / "Help"

    @property
    def skinfont_path(self) -> Path:
        return self.data_dir / "Skinfont.dat"

    @property
    def skinpic_path(self) -> Path:
        return self.data_dir / "Skinpic.pic"

    def read_skinfont(self) -> bytes:
        return self.skinfont_path.read_bytes()

    def write_skinfont(self, data: bytes) -> None:
        self._write(self.skinfont_path, data)

    def read_skinpic(self) -> bytes:
        return self.skinpic_path.read_bytes()

    def write_skinpic(self, data: bytes) -> None:
        self._write(self.skinpic_path, data)

    def remove(self, relative: Union[str, Path]) -> None:
        """Deletes a file or folder of the application folder, e.g. "Data/Skinpic.pic"."""
        target = self.path / relative
        if target.is_dir():
            shutil.rmtree(target)
        elif target.exists():
            target.unlink()

    @staticmethod
    def _write(path: Path, data: bytes) -> None:
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(data)

    def cleanup(self) -> None:
        shutil.rmtree(self.root, ignore_errors=True)

    def __enter__(self) -> "AppDir":
        return self

    def __exit__(self, *exc) -> None:
        self.cleanup()


# ---------------------------------------------------------------------------------------------
# Screenshots and pixels


class Capture:
    """Pixels of a root-window region; pixel() takes coordinates relative to the region,
    root_pixel() root coordinates. data holds the RGB bytes row by row; iterating gives the
    colours in that order. Two captures are equal when they hold the same pixels."""

    def __init__(self, rect: Rect, pixels: bytes):
        self.rect = rect
        self.width = rect.width
        self.height = rect.height
        self.data = pixels

    def pixel(self, x: int, y: int) -> Colour:
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise IndexError(f"({x}, {y}) lies outside the {self.width}x{self.height} capture")
        offset = 3 * (y * self.width + x)
        return tuple(self.data[offset:offset + 3])

    def root_pixel(self, x: int, y: int) -> Colour:
        return self.pixel(x - self.rect.x, y - self.rect.y)

    def __iter__(self) -> Iterator[Colour]:
        for offset in range(0, len(self.data), 3):
            yield tuple(self.data[offset:offset + 3])

    def __len__(self) -> int:
        return self.width * self.height

    def __eq__(self, other: object) -> bool:
        """The same pixels, wherever on the screen each was taken."""
        if not isinstance(other, Capture):
            return NotImplemented
        return (self.width, self.height, self.data) == (other.width, other.height, other.data)

    __hash__ = None

    def __repr__(self) -> str:
        return f"Capture({self.rect}, {list(self)[:16]}{'...' if len(self) > 16 else ''})"

    def pixels(self) -> Iterable[tuple]:
        """(x, y, colour) for every pixel, row by row."""
        for y in range(self.height):
            for x in range(self.width):
                yield x, y, self.pixel(x, y)

    def colours(self) -> collections.Counter:
        """How many pixels have each colour."""
        return collections.Counter(self)

    def count(self, colour: Colour, tolerance: int = 0) -> int:
        return sum(1 for pixel in self if colours_close(pixel, colour, tolerance))

    def bounding_box(self, colour: Colour, tolerance: int = 0) -> Optional[Rect]:
        """The smallest rectangle (region coordinates) holding every pixel of the colour."""
        xs, ys = [], []
        for x, y, pixel in self.pixels():
            if colours_close(pixel, colour, tolerance):
                xs.append(x)
                ys.append(y)
        if not xs:
            return None
        return Rect(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)

    def is_uniform(self, colour: Colour, tolerance: int = 0) -> bool:
        return self.count(colour, tolerance) == self.width * self.height

    def difference(self, other: "Capture") -> Optional[Rect]:
        """The smallest rectangle (region coordinates) holding every pixel in which the two
        captures of one size differ; None when they are the same."""
        if (self.width, self.height) != (other.width, other.height):
            raise HarnessError(f"a {self.width}x{self.height} capture against a {other.width}x{other.height} one")
        xs, ys = [], []
        for offset in range(0, len(self.data), 3):
            if self.data[offset:offset + 3] != other.data[offset:offset + 3]:
                ys.append(offset // 3 // self.width)
                xs.append(offset // 3 % self.width)
        if not xs:
            return None
        return Rect(min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)

    def save_png(self, path: Union[str, Path]) -> Path:
        """Writes the captured pixels as an RGB PNG, for looking at a failure."""
        def chunk(kind: bytes, data: bytes) -> bytes:
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        rows = b"".join(b"\0" + self.data[3 * y * self.width:3 * (y + 1) * self.width]
                        for y in range(self.height))
        png = (b"\x89PNG\r\n\x1a\n"
               + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
        path = Path(path)
        path.write_bytes(png)
        return path


def colours_close(a: Sequence[int], b: Sequence[int], tolerance: int = 0) -> bool:
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def parse_ppm(data: bytes) -> tuple:
    """(width, height, RGB bytes with 8 bits a channel) of a binary PPM (P6) image."""
    if not data.startswith(b"P6"):
        raise HarnessError("not a binary PPM image")
    fields: list = []
    position = 2
    while len(fields) < 3:
        while data[position:position + 1].isspace():
            position += 1
        if data[position:position + 1] == b"#":
            position = data.index(b"\n", position) + 1
            continue
        start = position
        while not data[position:position + 1].isspace():
            position += 1
        fields.append(int(data[start:position]))
    width, height, maxval = fields
    body = data[position + 1:]
    if maxval < 256:
        pixels = body[:3 * width * height]
        if maxval != 255:
            pixels = bytes(value * 255 // maxval for value in pixels)
    else:
        samples = struct.unpack(f">{3 * width * height}H", body[:6 * width * height])
        pixels = bytes(value * 255 // maxval for value in samples)
    if len(pixels) != 3 * width * height:
        raise HarnessError("the PPM image is cut short")
    return width, height, pixels


def capture_screen(rect: Rect, env: Optional[dict] = None) -> Capture:
    """The pixels of a region of the root window of the display env names (this process's
    DISPLAY without env)."""
    try:
        result = subprocess.run(
            ["import", "-window", "root", "-crop", f"{rect.width}x{rect.height}+{rect.x}+{rect.y}", "+repage",
             "-depth", "8", "ppm:-"], env=env, capture_output=True, timeout=30)
    except subprocess.TimeoutExpired:
        raise HarnessError("import hung") from None
    if result.returncode != 0:
        raise HarnessError(f"import failed: {result.stderr.decode(errors='replace').strip()}")
    width, height, pixels = parse_ppm(result.stdout)
    if (width, height) != (rect.width, rect.height):
        raise HarnessError(f"import gave {width}x{height} for a {rect.width}x{rect.height} region")
    return Capture(rect, pixels)


def screenshot_screen(path: Union[str, Path], rect: Optional[Rect] = None, env: Optional[dict] = None) -> Path:
    """Saves the root window, or a region of it, as a PNG file."""
    path = Path(path)
    crop = ["-crop", f"{rect.width}x{rect.height}+{rect.x}+{rect.y}", "+repage"] if rect else []
    try:
        result = subprocess.run(["import", "-window", "root", *crop, f"png:{path}"], env=env,
                                capture_output=True, text=True, errors="replace", timeout=30)
    except subprocess.TimeoutExpired:
        raise HarnessError("import hung") from None
    if result.returncode != 0:
        raise HarnessError(f"import failed: {result.stderr.strip()}")
    return path
