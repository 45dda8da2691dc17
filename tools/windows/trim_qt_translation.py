#!/usr/bin/env python3
"""Writes a copy of a Qt translation (.qm) that holds only the messages of the given contexts.

    trim_qt_translation.py IN.qm OUT.qm CONTEXT...

trayface.exe carries Qt's Russian texts built in; of qtbase_ru.qm's 125 contexts (200 KB) it
shows a handful: its windows' context menus, the colour dialog, the message boxes' buttons,
the key names of the menus' shortcuts. The file's other blocks (language, plural rules,
dependencies) are kept as they are; the hash table keeps the entries of the messages kept.
Python 3 standard library only.
"""

from __future__ import annotations

import struct
import sys

MAGIC = bytes([0x3C, 0xB8, 0x64, 0x18, 0xCA, 0xEF, 0x9C, 0x95, 0xCD, 0x21, 0x1C, 0xBF, 0x60, 0xA1, 0xBD, 0xDD])
CONTEXTS, HASHES, MESSAGES = 0x2F, 0x42, 0x69
# The fields of a message: each but the end and the first obsolete one has a 32-bit length.
END, OBSOLETE1, CONTEXT = 1, 5, 7


def blocks(data: bytes) -> list:
    if data[:16] != MAGIC:
        raise ValueError("not a Qt translation file")
    found, at = [], 16
    while at < len(data):
        tag = data[at]
        (length,) = struct.unpack_from(">I", data, at + 1)
        found.append((tag, data[at + 5:at + 5 + length]))
        at += 5 + length
    return found


def messages(block: bytes) -> list:
    """(offset, bytes, context) of each message in the messages block."""
    found, at = [], 0
    while at < len(block):
        start, context = at, None
        while True:
            tag = block[at]
            at += 1
            if tag == END:
                break
            if tag == OBSOLETE1:
                at += 4
                continue
            (length,) = struct.unpack_from(">I", block, at)
            at += 4
            if length == 0xFFFFFFFF:  # a null translation
                length = 0
            if tag == CONTEXT:
                context = block[at:at + length].decode("latin-1")
            at += length
        found.append((start, block[start:at], context))
    return found


def trim(data: bytes, keep: set) -> bytes:
    parts = blocks(data)
    block = dict(parts)
    kept, moved = bytearray(), {}
    for offset, message, context in messages(block[MESSAGES]):
        if context in keep:
            moved[offset] = len(kept)
            kept += message
    hashes = bytearray()
    for at in range(0, len(block.get(HASHES, b"")), 8):
        hash_value, offset = struct.unpack_from(">II", block[HASHES], at)
        if offset in moved:
            hashes += struct.pack(">II", hash_value, moved[offset])
    out = bytearray(MAGIC)
    for tag, content in parts:
        if tag == CONTEXTS:
            continue  # an optional index of the contexts; lookups go by the hash table without it
        content = {HASHES: bytes(hashes), MESSAGES: bytes(kept)}.get(tag, content)
        out += struct.pack(">BI", tag, len(content)) + content
    return bytes(out)


def main() -> int:
    if len(sys.argv) < 4:
        sys.exit(__doc__.split("\n\n")[1])
    source, target, keep = sys.argv[1], sys.argv[2], set(sys.argv[3:])
    with open(source, "rb") as file:
        trimmed = trim(file.read(), keep)
    with open(target, "wb") as file:
        file.write(trimmed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
