"""What the package carries, read without running it: the executables' icon, version record and
manifest, the installer's, and the defaults of the dist folder (style record, Timer.txt, help
pages, licences)."""

from __future__ import annotations

import re
import struct
import subprocess
import unittest
import zipfile
from pathlib import Path
from xml.etree import ElementTree

import wine_desktop as wd
from wine_cases import project_version, record


def resources(exe: Path, kind: int) -> list:
    """The raw resources of one type in a Windows executable, by wrestool (icoutils)."""
    listing = subprocess.run(["wrestool", "-l", "-t", str(kind), str(exe)], check=True, capture_output=True,
                             text=True, timeout=60).stdout
    raw = []
    # A named resource is listed in quotes: --name='IDI_ICON1'.
    for name in (found.strip("'") for found in re.findall(r"--name=(\S+)", listing)):
        raw.append(subprocess.run(["wrestool", "-x", "--raw", "-t", str(kind), f"--name={name}", str(exe)],
                                  check=True, capture_output=True, timeout=60).stdout)
    return raw


def version_record(data: bytes) -> tuple:
    """A version resource: its fixed file and product versions, and its strings by key."""
    fixed = data.index(struct.pack("<I", 0xFEEF04BD))
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, fixed + 8)

    def parts(ms, ls):
        return ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF

    def aligned(offset):
        return (offset + 3) & ~3

    strings = {}

    def walk(offset, end):
        while offset + 6 <= end:
            length, value_length, kind = struct.unpack_from("<HHH", data, offset)
            if length == 0:
                return
            key_end = offset + 6
            while data[key_end:key_end + 2] != b"\0\0":
                key_end += 2
            key = data[offset + 6:key_end].decode("utf-16-le")
            value = aligned(key_end + 2)
            value_bytes = value_length * 2 if kind == 1 else value_length
            if kind == 1 and value_length:
                strings[key] = data[value:value + value_bytes].decode("utf-16-le").rstrip("\0")
            walk(aligned(value + value_bytes), offset + length)
            offset = aligned(offset + length)

    walk(0, len(data))
    return parts(file_ms, file_ls), parts(product_ms, product_ls), strings


def icon_file_images(data: bytes) -> dict:
    """An .ico file's images: their size in pixels (256 for 0) -> bytes."""
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    assert kind == 1
    images = {}
    for index in range(count):
        width, _, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * index)
        images[width or 256] = data[offset:offset + size]
    return images


class Resources(unittest.TestCase):
    """What Windows reads from the executables themselves."""

    EXE = wd.DIST / "trayface" / "trayface.exe"
    RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24

    def version_quad(self) -> tuple:
        return tuple(int(part) for part in project_version().split(".")) + (0,)

    def test_the_program_carries_the_wristwatch_icon_in_every_size(self):
        committed = icon_file_images((Path(__file__).resolve().parents[2] / "src" / "resources" /
                                      "trayface.ico").read_bytes())
        self.assertTrue({16, 32, 48, 256} <= set(committed), sorted(committed))
        (group,) = resources(self.EXE, self.RT_GROUP_ICON)
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        sizes = sorted(group[6 + 14 * index] or 256 for index in range(count))
        self.assertEqual((kind, sizes), (1, sorted(committed)))
        self.assertEqual(sorted(resources(self.EXE, self.RT_ICON)), sorted(committed.values()))

    def test_the_version_record_gives_the_builds_one_version_and_the_product(self):
        (data,) = resources(self.EXE, self.RT_VERSION)
        file_version, product_version, strings = version_record(data)
        self.assertEqual((file_version, product_version), (self.version_quad(), self.version_quad()))
        self.assertEqual(strings.get("FileVersion"), project_version())
        self.assertEqual(strings.get("ProductVersion"), project_version())
        self.assertEqual(strings.get("ProductName"), "trayface")
        self.assertEqual(strings.get("FileDescription"), "Часы на панели задач")
        self.assertEqual(strings.get("CompanyName"), "trayface developers")
        self.assertIn("trayface developers", strings.get("LegalCopyright", ""))
        self.assertEqual(strings.get("OriginalFilename"), "trayface.exe")

    def test_the_manifest_asks_for_no_elevation_per_monitor_scaling_windows_10_and_common_controls_6(self):
        (data,) = resources(self.EXE, self.RT_MANIFEST)
        manifest = ElementTree.fromstring(data)
        attributes = [(element.tag.rsplit("}", 1)[-1], element.attrib, (element.text or "").strip())
                      for element in manifest.iter()]
        tags = {tag: (attrib, text) for tag, attrib, text in attributes}
        self.assertEqual(tags["requestedExecutionLevel"][0].get("level"), "asInvoker")
        self.assertEqual(tags["dpiAwareness"][1], "PerMonitorV2")
        self.assertIn("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",
                      [attrib.get("Id") for tag, attrib, _ in attributes if tag == "supportedOS"])
        self.assertIn(("Microsoft.Windows.Common-Controls", "6.0.0.0"),
                      [(attrib.get("name"), attrib.get("version")) for tag, attrib, _ in attributes
                       if tag == "assemblyIdentity"])

    def test_the_installer_carries_the_version_and_a_dpi_aware_manifest(self):
        setup = next(wd.DIST.glob("trayface-*-setup.exe"))
        (data,) = resources(setup, self.RT_VERSION)
        file_version, product_version, strings = version_record(data)
        self.assertEqual(product_version, self.version_quad())
        self.assertEqual(strings.get("ProductVersion"), project_version())
        self.assertEqual(strings.get("CompanyName"), "trayface developers")
        (manifest,) = resources(setup, self.RT_MANIFEST)
        dpi_aware = ElementTree.fromstring(manifest).find(".//{*}dpiAware")
        self.assertIsNotNone(dpi_aware, manifest)
        self.assertEqual(dpi_aware.text.strip().lower(), "true")


class PackageDefaults(unittest.TestCase):
    """The zip and the installer's folder hold Windows defaults and the licences."""

    FOLDER = wd.DIST / "trayface"
    # Fonts every Windows 10 and 11 installation has, whatever its language.
    WINDOWS_FONTS = ("Arial", "Tahoma", "Segoe UI", "Verdana", "Times New Roman", "Courier New")
    LICENCES = ("LICENSE.txt", "Licenses/LGPL-3.txt", "Licenses/GPL-3.txt", "Licenses/Qt.txt")

    def test_the_style_record_names_a_font_windows_has(self):
        data = (self.FOLDER / "Data" / "Skinfont.dat").read_bytes()
        self.assertEqual(len(data), 30)
        self.assertIn(data[:20].decode("cp1251").strip(), self.WINDOWS_FONTS)
        # The design font of the face: Arial, 9 points, white, upright weight, italic.
        self.assertEqual(data, record(b"Arial", 9, 0xFFFFFF, False, True))

    def test_timer_txt_holds_a_windows_folder_and_no_linux_path(self):
        folder = (self.FOLDER / "Data" / "Timer.txt").read_bytes().decode("cp1251")
        self.assertRegex(folder, r"^[A-Za-z]:\\[^/\r\n]*[^\\/\r\n]$")

    def test_the_help_speaks_of_windows_only(self):
        pages = sorted((self.FOLDER / "Help").glob("*.htm"))
        self.assertTrue(pages)
        for page in pages:
            text = page.read_text(encoding="utf-8")
            with self.subTest(page.name):
                for foreign in ("/opt/", "Linux", "printf", "<!-- windows -->", "<!-- linux -->"):
                    self.assertNotIn(foreign, text)
        self.assertIn("C:\\Program Files\\TaskTimer", (self.FOLDER / "Help" / "Timer.htm").read_text(encoding="utf-8"))

    def test_the_licences_are_in_the_folder_and_the_zip_with_where_to_get_qts_source(self):
        for name in self.LICENCES:
            self.assertTrue((self.FOLDER / name).is_file(), name)
        with zipfile.ZipFile(next(wd.DIST.glob("trayface-*-windows-x64.zip"))) as archive:
            names = set(archive.namelist())
        self.assertTrue({f"trayface/{name}" for name in self.LICENCES} <= names, sorted(names))
        self.assertIn("GNU LESSER GENERAL PUBLIC LICENSE", (self.FOLDER / "Licenses" / "LGPL-3.txt").read_text())
        self.assertIn("MIT License", (self.FOLDER / "LICENSE.txt").read_text())
        notice = (self.FOLDER / "Licenses" / "Qt.txt").read_text(encoding="utf-8")
        # The program's own source of this version, to relink it with another Qt, and where
        # the notice says it is.
        relink = f"Source/trayface-{project_version()}-source.zip"
        self.assertIn(f"trayface/{relink}", names)
        self.assertIn(relink.replace("/", "\\"), notice)
        with zipfile.ZipFile(self.FOLDER / relink) as archive:
            self.assertTrue({f"trayface-{project_version()}/{name}" for name in
                             ("CMakeLists.txt", "tools/windows.sh", "src/main.cpp", "LICENSE")} <= set(archive.namelist()))
        source = subprocess.run(["dpkg-query", "-W", "-f=${source:Version}", "qt6-base-dev"],
                                capture_output=True, text=True, timeout=30).stdout.strip()
        self.assertIn(f"qt6-base, version {source}", notice)


if __name__ == "__main__":
    unittest.main()
