"""Reading the two skin files as they lie on disk, independently of the program: the 30-byte
style record and the 24-bit BMP the program writes as its picture."""

from __future__ import annotations

import struct
from typing import NamedTuple

RECORD_SIZE = 30
NAME_LENGTH = 20


class Record(NamedTuple):
    name: str  # the whole field, padding included
    size: int
    color: int
    bold: int
    italic: int


def decode_record(data: bytes) -> Record:
    """Record 1 of a record file; bytes past its end read as zeros."""
    data = data[:RECORD_SIZE].ljust(RECORD_SIZE, b"\0")
    size, color, bold, italic = struct.unpack("<hihh", data[NAME_LENGTH:])
    return Record(data[:NAME_LENGTH].decode("cp1251", errors="replace"), size, color, bold, italic)


def encode_record(record: Record) -> bytes:
    name = record.name.encode("cp1251").ljust(NAME_LENGTH, b" ")[:NAME_LENGTH]
    return name + struct.pack("<hihh", record.size, record.color, record.bold, record.italic)


class Bmp(NamedTuple):
    width: int
    height: int
    pixels: tuple  # (red, green, blue) of each pixel, row by row from the top

    @property
    def colours(self) -> frozenset:
        return frozenset(self.pixels)

    def pixel(self, x: int, y: int) -> tuple:
        return self.pixels[y * self.width + x]

    @staticmethod
    def uniform(width: int, height: int, colour: tuple) -> "Bmp":
        return Bmp(width, height, (tuple(colour),) * (width * height))


class TornFile(ValueError):
    """A file that is not a complete instance of its format."""


def parse_bmp(data: bytes) -> Bmp:
    """A complete uncompressed 24-bit BMP: the header's file size is the file's size and every
    row is there. Anything else raises TornFile."""
    if len(data) < 54 or data[:2] != b"BM":
        raise TornFile(f"no BMP header ({len(data)} bytes)")
    file_size, offset = struct.unpack_from("<I4xI", data, 2)
    header_size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if file_size != len(data):
        raise TornFile(f"the header says {file_size} bytes, the file has {len(data)}")
    if header_size < 40 or planes != 1 or bits != 24 or compression != 0 or width <= 0 or height == 0:
        raise TornFile(f"not a plain 24-bit BMP: {width}x{height}, {bits} bits, compression {compression}")
    rows = abs(height)
    stride = (3 * width + 3) & ~3
    if offset + stride * rows > len(data):
        raise TornFile(f"{width}x{rows} needs {offset + stride * rows} bytes, the file has {len(data)}")
    pixels = []
    # Rows lie bottom-up when the height is positive.
    order = range(rows - 1, -1, -1) if height > 0 else range(rows)
    for row in order:
        start = offset + row * stride
        line = data[start:start + 3 * width]
        pixels.extend((line[x + 2], line[x + 1], line[x]) for x in range(0, len(line), 3))
    return Bmp(width, rows, tuple(pixels))
