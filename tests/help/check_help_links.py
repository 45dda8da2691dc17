#!/usr/bin/env python3
"""Check a directory of help pages before it ships.

For every .htm/.html page under the directory:
  * the bytes decode as UTF-8 and the page declares charset=utf-8 in a <meta> tag;
  * every relative href/src names a file that exists inside the directory, with the exact
    letter case (the help is shipped to case-sensitive file systems too);
  * the page can be reached from Index.htm by following links, and links back to it.
Anchor-only links and http, https and mailto links are not followed.

Usage: check_help_links.py HELP_DIR
Prints one line per problem and exits with 1 if there is any, 0 otherwise.
"""

from __future__ import annotations

import sys
from collections import deque
from dataclasses import dataclass, field
from html.parser import HTMLParser
from pathlib import Path, PurePosixPath
from urllib.parse import unquote, urlsplit

START_PAGE = "Index.htm"
PAGE_SUFFIXES = (".htm", ".html")
EXTERNAL_SCHEMES = ("http", "https", "mailto")
LINK_ATTRIBUTES = ("href", "src")


@dataclass
class PageScan:
    links: list[tuple[int, str]] = field(default_factory=list)  # (line, target)
    declares_utf8: bool = False


class PageParser(HTMLParser):
    """Collects the link targets of a page and whether it declares UTF-8."""

    def __init__(self) -> None:
        super().__init__(convert_charrefs=True)
        self.scan = PageScan()

    def handle_starttag(self, tag: str, attrs: list[tuple[str, str | None]]) -> None:
        values = {name.lower(): (value or "") for name, value in attrs}
        if tag == "meta" and self._meta_declares_utf8(values):
            self.scan.declares_utf8 = True
        for name in LINK_ATTRIBUTES:
            if name in values:
                self.scan.links.append((self.getpos()[0], values[name]))

    @staticmethod
    def _meta_declares_utf8(values: dict[str, str]) -> bool:
        if values.get("charset", "").strip().lower() == "utf-8":
            return True
        if values.get("http-equiv", "").strip().lower() != "content-type":
            return False
        for part in values.get("content", "").split(";"):
            key, _, value = part.partition("=")
            if key.strip().lower() == "charset" and value.strip().strip("\"'").lower() == "utf-8":
                return True
        return False


def is_page(path: Path) -> bool:
    return path.suffix.lower() in PAGE_SUFFIXES


def exact_case_file(root: Path, relative: PurePosixPath) -> bool:
    """True if root/relative is a file whose every component matches the name on disk exactly."""
    current = root
    for part in relative.parts:
        try:
            names = {entry.name for entry in current.iterdir()}
        except OSError:
            return False
        if part not in names:
            return False
        current = current / part
    return current.is_file()


def resolve_link(root: Path, page: Path, target: str) -> tuple[PurePosixPath | None, str | None]:
    """Map a link target to a path relative to root.

    Returns (path, None) for a local link, (None, None) for a link that is not checked,
    and (None, reason) for a link that can never work once shipped.
    """
    target = target.strip()
    if not target:
        return None, "empty link"
    if target.startswith("#"):
        return None, None
    if "\\" in target:
        return None, f"backslash in link {target!r}; use '/'"
    parts = urlsplit(target)
    if parts.scheme:
        if parts.scheme.lower() in EXTERNAL_SCHEMES:
            return None, None
        return None, f"link {target!r} uses scheme {parts.scheme!r}, only relative links ship"
    if parts.netloc or parts.path.startswith("/"):
        return None, f"absolute link {target!r}; use a relative one"
    if not parts.path:
        return None, None  # a bare "?query" stays on the same page

    page_dir = PurePosixPath(page.parent.relative_to(root).as_posix())
    joined: list[str] = list(page_dir.parts) if str(page_dir) != "." else []
    for part in PurePosixPath(unquote(parts.path)).parts:
        if part == "..":
            if not joined:
                return None, f"link {target!r} leaves the help directory"
            joined.pop()
        elif part != ".":
            joined.append(part)
    if not joined:
        return None, f"link {target!r} names the help directory itself, not a file"
    return PurePosixPath(*joined), None


def check_help_dir(root: Path) -> list[str]:
    """Return the list of problems found in the help directory, empty when all is well."""
    if not root.is_dir():
        return [f"{root}: not a directory"]

    pages = sorted(p for p in root.rglob("*") if p.is_file() and is_page(p))
    problems: list[str] = []
    page_links: dict[PurePosixPath, set[PurePosixPath]] = {}

    for page in pages:
        name = PurePosixPath(page.relative_to(root).as_posix())
        page_links[name] = set()
        raw = page.read_bytes()
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError as error:
            problems.append(f"{name}: not valid UTF-8 (byte {error.start})")
            continue
        parser = PageParser()
        parser.feed(text)
        parser.close()
        if not parser.scan.declares_utf8:
            problems.append(f"{name}: no <meta> declaring charset=utf-8")
        for line, target in parser.scan.links:
            resolved, reason = resolve_link(root, page, target)
            if reason:
                problems.append(f"{name}:{line}: {reason}")
            elif resolved is not None:
                if not exact_case_file(root, resolved):
                    problems.append(f"{name}:{line}: link {target!r} names no shipped file")
                elif is_page(Path(resolved.name)):
                    page_links[name].add(resolved)

    start = PurePosixPath(START_PAGE)
    if start not in page_links:
        problems.append(f"{START_PAGE}: start page missing")
        return problems

    reached = {start}
    queue = deque([start])
    while queue:
        for target in page_links.get(queue.popleft(), ()):
            if target not in reached:
                reached.add(target)
                queue.append(target)
    for name in sorted(set(page_links) - reached):
        problems.append(f"{name}: cannot be reached from {START_PAGE}")
    for name, targets in sorted(page_links.items()):
        if name != start and start not in targets:
            problems.append(f"{name}: no link back to {START_PAGE}")
    return problems


def main(argv: list[str]) -> int:
    if len(argv) != 2:
        print(f"usage: {Path(argv[0]).name} HELP_DIR", file=sys.stderr)
        return 2
    root = Path(argv[1])
    problems = check_help_dir(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s) in {root}", file=sys.stderr)
        return 1
    page_count = sum(1 for p in root.rglob("*") if p.is_file() and is_page(p))
    print(f"{root}: {page_count} page(s), all links resolve, every page reachable from and linking back to {START_PAGE}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
