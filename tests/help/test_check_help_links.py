#!/usr/bin/env python3
"""Tests of check_help_links.py on small help directories built in a temporary folder."""

from __future__ import annotations

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from check_help_links import check_help_dir  # noqa: E402

CHECKER = Path(__file__).resolve().parent / "check_help_links.py"
META = '<meta http-equiv="Content-Type" content="text/html; charset=utf-8">'


def page(body: str, head: str = META) -> str:
    return f"<html><head>{head}<title>т</title></head><body>{body}</body></html>"


def write_tree(root: Path, files: dict[str, str | bytes]) -> None:
    for name, content in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        if isinstance(content, bytes):
            path.write_bytes(content)
        else:
            path.write_text(content, encoding="utf-8")


GOOD_TREE: dict[str, str | bytes] = {
    "Index.htm": page('<a href="Menu.htm">Меню</a> <a href="sub/Deep.htm#top">глубже</a>'
                      ' <img src="face.png"> <a href="#toc">к оглавлению</a>'
                      ' <a href="https://example.org/">сайт</a> <a href="mailto:a@b.c">почта</a>'),
    "Menu.htm": page('<a href="Index.htm">Содержание</a> <a href="Menu%20Two.htm">ещё</a>'),
    "Menu Two.htm": page('<a href="./Index.htm">Содержание</a>'),
    "sub/Deep.htm": page('<a href="../Index.htm">Содержание</a>',
                         head='<meta charset="UTF-8">'),
    "face.png": b"\x89PNG\r\n\x1a\n",
}


class CheckHelpDirTest(unittest.TestCase):
    def run_checker(self, files: dict[str, str | bytes]) -> list[str]:
        with tempfile.TemporaryDirectory() as tmp:
            write_tree(Path(tmp), files)
            return check_help_dir(Path(tmp))

    def test_good_tree_passes(self) -> None:
        self.assertEqual(self.run_checker(GOOD_TREE), [])

    def test_each_fault_is_reported(self) -> None:
        cases = [
            ("missing link target",
             {"Index.htm": page('<a href="Nowhere.htm">x</a>')},
             "Index.htm:1: link 'Nowhere.htm' names no shipped file"),
            ("missing picture",
             {"Index.htm": page('<img src="pic.png">')},
             "link 'pic.png' names no shipped file"),
            ("wrong letter case",
             {"Index.htm": page('<a href="menu.htm">x</a>'), "Menu.htm": page("")},
             "link 'menu.htm' names no shipped file"),
            ("link to a directory",
             {"Index.htm": page('<a href="sub/">x</a>'), "sub/A.htm": page("")},
             "link 'sub/' names no shipped file"),
            ("link leaving the directory",
             {"Index.htm": page('<a href="../Index.htm">x</a>')},
             "leaves the help directory"),
            ("absolute path",
             {"Index.htm": page('<a href="/usr/share/Index.htm">x</a>')},
             "absolute link"),
            ("file scheme",
             {"Index.htm": page('<a href="file:///tmp/a.htm">x</a>')},
             "uses scheme 'file'"),
            ("backslash",
             {"Index.htm": page('<a href="sub\\A.htm">x</a>'), "sub/A.htm": page("")},
             "backslash"),
            ("empty href",
             {"Index.htm": page('<a href="">x</a>')},
             "empty link"),
            ("no charset declared",
             {"Index.htm": page("", head="")},
             "Index.htm: no <meta> declaring charset=utf-8"),
            ("other charset declared",
             {"Index.htm": page("", head='<meta http-equiv="Content-Type" '
                                         'content="text/html; charset=windows-1251">')},
             "no <meta> declaring charset=utf-8"),
            ("not UTF-8",
             {"Index.htm": page('<a href="Menu.htm">x</a>'),
              "Menu.htm": page("Меню").encode("utf-8").replace("Меню".encode("utf-8"),
                                                              "Меню".encode("cp1251"))},
             "Menu.htm: not valid UTF-8"),
            ("orphan page",
             {"Index.htm": page(""), "Lost.htm": page('<a href="Index.htm">x</a>')},
             "Lost.htm: cannot be reached from Index.htm"),
            ("page reached only through an orphan",
             {"Index.htm": page(""), "A.htm": page('<a href="B.htm">x</a>'), "B.htm": page("")},
             "B.htm: cannot be reached from Index.htm"),
            ("start page missing",
             {"Menu.htm": page("")},
             "Index.htm: start page missing"),
            ("page without a way back",
             {"Index.htm": page('<a href="Menu.htm">x</a>'), "Menu.htm": page("")},
             "Menu.htm: no link back to Index.htm"),
        ]
        for label, files, expected in cases:
            with self.subTest(label):
                problems = self.run_checker(files)
                self.assertTrue(any(expected in problem for problem in problems),
                                f"expected {expected!r} among {problems}")

    def test_exit_status_follows_problems(self) -> None:
        with tempfile.TemporaryDirectory() as tmp:
            write_tree(Path(tmp), GOOD_TREE)
            good = subprocess.run([sys.executable, str(CHECKER), tmp], capture_output=True)
            self.assertEqual(good.returncode, 0, good.stdout + good.stderr)
            (Path(tmp) / "Menu.htm").unlink()
            bad = subprocess.run([sys.executable, str(CHECKER), tmp], capture_output=True,
                                 text=True)
            self.assertEqual(bad.returncode, 1)
            self.assertIn("Index.htm:1: link 'Menu.htm' names no shipped file", bad.stdout)


if __name__ == "__main__":
    unittest.main()
