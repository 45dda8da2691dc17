#!/usr/bin/env python3
"""The help pages' passages for one system (cmake/PlatformText.cmake): on small pages built in a
temporary folder, and on the shipped pages for both systems."""

from __future__ import annotations

import re
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "cmake" / "PlatformText.cmake"
CMAKE = sys.argv.pop(1) if len(sys.argv) > 1 else "cmake"
MARKER = re.compile(r"<!-- /?(windows|linux) -->")


def filtered(text: str, system: str) -> tuple[int, str, str]:
    """Exit status, the page the system's build gets, and what cmake said."""
    with tempfile.TemporaryDirectory() as folder:
        source, target = Path(folder) / "page.htm", Path(folder) / "out.htm"
        source.write_text(text, encoding="utf-8")
        result = subprocess.run([CMAKE, f"-DINPUT={source}", f"-DOUTPUT={target}", f"-DSYSTEM={system}",
                                 "-P", str(SCRIPT)], capture_output=True, text=True, timeout=60)
        out = target.read_text(encoding="utf-8") if target.exists() else ""
        return result.returncode, out, result.stderr


PAGE = ("<p>общее; &nbsp; [x] ${y} @z@</p>\n"
        "<!-- windows -->\n<p>C:\\Program Files\\TaskTimer</p>\n<!-- /windows -->\n"
        "<!-- linux -->\n<p>/opt/tasktimer</p>\n<!-- /linux -->\n"
        "<p>середина</p>\n"
        "<!-- linux -->\n<pre>printf '%s'</pre>\n<!-- /linux -->\n"
        "<p>конец</p>\n")


class Passages(unittest.TestCase):
    def test_each_system_keeps_its_own_passages_without_the_markers(self):
        cases = {
            "windows": "<p>общее; &nbsp; [x] ${y} @z@</p>\n<p>C:\\Program Files\\TaskTimer</p>\n"
                       "<p>середина</p>\n<p>конец</p>\n",
            "linux": "<p>общее; &nbsp; [x] ${y} @z@</p>\n<p>/opt/tasktimer</p>\n"
                     "<p>середина</p>\n<pre>printf '%s'</pre>\n<p>конец</p>\n",
        }
        for system, expected in cases.items():
            with self.subTest(system):
                status, out, said = filtered(PAGE, system)
                self.assertEqual(status, 0, said)
                self.assertEqual(out, expected)

    def test_a_page_without_passages_stays_byte_for_byte(self):
        text = "<html>\n<p>то же; самое</p>\n</html>"
        self.assertEqual(filtered(text, "windows")[:2], (0, text))

    def test_a_faulty_marking_fails_the_build(self):
        cases = {
            "unclosed": "<!-- windows -->\n<p>а</p>\n",
            "closed by the other system": "<!-- windows -->\n<p>а</p>\n<!-- /linux -->\n",
            "nested": "<!-- windows -->\n<!-- linux -->\n<p>а</p>\n<!-- /linux -->\n<!-- /windows -->\n",
            "a closing marker alone": "<p>а</p>\n<!-- /windows -->\n",
            "a marker inside a line": "<p>а <!-- windows --> б</p>\n",
        }
        for name, text in cases.items():
            with self.subTest(name):
                status, _, said = filtered(text, "windows")
                self.assertNotEqual(status, 0)
                self.assertIn("passage", said)

    def test_a_system_without_passages_is_refused(self):
        status, _, said = filtered(PAGE, "macos")
        self.assertNotEqual(status, 0)
        self.assertIn("macos", said)


class ShippedPages(unittest.TestCase):
    """Every page comes out clean for both systems, and each speaks of its own system only."""

    FOREIGN = {"windows": ("/opt/", "Linux", "printf"), "linux": ("Program Files", "Блокнот", "%LOCALAPPDATA%")}

    def test_each_systems_pages_name_nothing_of_the_other(self):
        pages = sorted((ROOT / "data" / "Help").glob("*.htm"))
        self.assertTrue(pages)
        for system, foreign in self.FOREIGN.items():
            for page in pages:
                with self.subTest(system=system, page=page.name):
                    status, out, said = filtered(page.read_text(encoding="utf-8"), system)
                    self.assertEqual(status, 0, said)
                    self.assertIsNone(MARKER.search(out))
                    for text in foreign:
                        self.assertNotIn(text, out)


if __name__ == "__main__":
    unittest.main()
