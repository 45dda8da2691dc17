"""tools/install.sh into a temporary home: the menu and autostart entries where XDG_DATA_HOME
and XDG_CONFIG_HOME say, the installed copy running against the stand-in taskbar and saving a
commit beside itself, a second install that keeps the user's Data/, and the uninstall."""

import configparser
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

import harness
import test_editor

INSTALL_SCRIPT = harness.REPO_ROOT / "tools" / "install.sh"
USER_FILES = ("Skinfont.dat", "Skinpic.pic", "Timer.txt")
SOURCE_DATA = harness.REPO_ROOT / "data" / "Data"
FACE_PICTURE_SOURCE = harness.REPO_ROOT / "src" / "skin" / "images" / "face.bmp"


class Home:
    """A temporary home with the XDG folders moved away from their defaults."""

    def __init__(self):
        self._temp = tempfile.TemporaryDirectory(prefix="trayface-home-")
        self.path = Path(self._temp.name)
        self.data_home = self.path / "xdg-data"
        self.config_home = self.path / "xdg-config"
        self.prefix = self.path / ".local" / "opt" / "trayface"
        self.menu_entry = self.data_home / "applications" / "trayface.desktop"
        self.autostart_entry = self.config_home / "autostart" / "trayface.desktop"

    def install(self, *args: str, launcher: tuple = ("bash",)) -> subprocess.CompletedProcess:
        env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": str(self.path),
               "XDG_DATA_HOME": str(self.data_home), "XDG_CONFIG_HOME": str(self.config_home),
               "TRAYFACE_BUILD_DIR": str(harness.trayface_path().parent.parent)}
        result = subprocess.run([*launcher, str(INSTALL_SCRIPT), *args], env=env, capture_output=True, text=True,
                                timeout=600)
        if result.returncode != 0:
            raise harness.HarnessError(f"install.sh {' '.join(args)} failed ({result.returncode}):\n"
                                       f"{result.stdout}{result.stderr}")
        return result

    def cleanup(self):
        self._temp.cleanup()


def read_entry(path: Path) -> dict:
    parser = configparser.RawConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read_string(path.read_text(encoding="utf-8"))
    return dict(parser["Desktop Entry"])


class InstalledApp(harness.AppDir):
    """The installed folder as the application folder of a test: used in place, not copied."""

    def __init__(self, prefix: Path):
        self.source = prefix / "trayface"
        self.path = prefix
        self.executable = prefix / "trayface"

    def cleanup(self) -> None:
        pass


class Entries(unittest.TestCase):
    def setUp(self):
        self.home = Home()
        self.addCleanup(self.home.cleanup)

    def test_install_writes_the_program_and_both_entries_and_uninstall_keeps_only_data(self):
        home = self.home
        home.install("--autostart")
        binary = home.prefix / "trayface"
        self.assertTrue(binary.is_file() and binary.stat().st_mode & 0o111)
        self.assertEqual(binary.read_bytes(), harness.trayface_path().read_bytes())
        built = harness.trayface_path().parent
        for folder in ("Data", "Help"):
            self.assertEqual(sorted(p.name for p in (home.prefix / folder).iterdir()),
                             sorted(p.name for p in (built / folder).iterdir()))
        for path in (home.menu_entry, home.autostart_entry):
            with self.subTest(entry=path.parent.name):
                entry = read_entry(path)
                self.assertEqual(entry["Type"], "Application")
                self.assertEqual(entry["Name"], "trayface")
                self.assertEqual(entry["Name[ru]"], "Часы")
                self.assertEqual(entry["Comment[ru]"], "Часы поверх часов панели задач")
                self.assertEqual(entry["Exec"], f'"{binary}"')
                self.assertEqual(entry["Icon"], str(home.prefix / "trayface.png"))
        # The wristwatch, a 32 x 32 PNG.
        icon = (home.prefix / "trayface.png").read_bytes()
        self.assertEqual(icon[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", icon[16:24]), (32, 32))
        self.assertFalse((home.path / ".local" / "share" / "applications").exists(), "XDG_DATA_HOME ignored")
        self.assertFalse((home.path / ".config").exists(), "XDG_CONFIG_HOME ignored")

        home.install("--uninstall")
        self.assertFalse(home.menu_entry.exists())
        self.assertFalse(home.autostart_entry.exists())
        self.assertFalse(binary.exists())
        self.assertFalse((home.prefix / "Help").exists())
        self.assertEqual(sorted(p.name for p in (home.prefix / "Data").iterdir()), sorted(USER_FILES))
        self.assertEqual(sorted(p.name for p in home.prefix.iterdir()), [".trayface-installed", "Data"])

        home.install("--uninstall", "--purge")
        self.assertFalse(home.prefix.exists())

    def test_without_autostart_there_is_no_autostart_entry(self):
        self.home.install()
        self.assertTrue(self.home.menu_entry.is_file())
        self.assertFalse(self.home.autostart_entry.exists())

    def test_no_autostart_takes_the_login_entry_away_and_leaves_the_rest(self):
        self.home.install("--autostart")
        self.home.install("--no-autostart")
        self.assertFalse(self.home.autostart_entry.exists())
        self.assertTrue(self.home.menu_entry.is_file())
        self.assertTrue((self.home.prefix / "trayface").is_file())
        # Again, or where it never started at login: nothing to do, no failure.
        self.assertIn("nothing to change", self.home.install("--no-autostart").stdout)
        self.home.install("--autostart")
        self.assertTrue(self.home.autostart_entry.is_file())

    def test_uninstall_leaves_entries_it_did_not_write(self):
        self.home.menu_entry.parent.mkdir(parents=True)
        self.home.menu_entry.write_text("[Desktop Entry]\nType=Application\nName=someone else's\nExec=true\n")
        with self.assertRaises(harness.HarnessError):  # nothing of ours was installed there
            self.home.install("--uninstall")
        self.assertIn("someone else's", self.home.menu_entry.read_text())

    def test_uninstall_in_a_folder_it_did_not_install_removes_nothing(self):
        # A mistyped prefix: the user's own Help/ and Data/ there must survive even --purge.
        folder = self.home.path / "projects"
        for name in ("Help/notes.txt", "Data/table.csv", "trayface"):
            (folder / name).parent.mkdir(parents=True, exist_ok=True)
            (folder / name).write_text("the user's")
        with self.assertRaises(harness.HarnessError):
            self.home.install("--uninstall", "--purge", "--prefix", str(folder))
        for name in ("Help/notes.txt", "Data/table.csv", "trayface"):
            self.assertEqual((folder / name).read_text(), "the user's")

    def test_entries_quote_a_folder_with_special_characters(self):
        prefix = self.home.path / 'a b$c`d"e\\f%g'
        self.home.install("--prefix", str(prefix))
        entry = read_entry(self.home.menu_entry)
        # Desktop-entry escapes: \\ for a backslash in a quoted argument, \\$ \\` \\" before those signs, %% for %.
        self.assertEqual(entry["Exec"], '"' + str(self.home.path) + '/a b\\\\$c\\\\`d\\\\"e\\\\\\\\f%%g/trayface"')
        self.assertEqual(entry["Path"], str(self.home.path) + '/a b$c`d"e\\\\f%g')
        self.home.install("--uninstall", "--purge", "--prefix", str(prefix))
        self.assertFalse(prefix.exists())

    def test_wrong_arguments_are_refused(self):
        for args in (("--purge",), ("--prefix",), ("--sideways",), ("--no-autostart", "--autostart"),
                     ("--no-autostart", "--uninstall")):
            with self.subTest(args=args):
                with self.assertRaises(harness.HarnessError):
                    self.home.install(*args)
        self.assertFalse(self.home.prefix.exists())


class ShippedStyle(unittest.TestCase):
    def test_a_first_install_gets_the_shipped_style_not_what_the_build_folder_saved(self):
        # A clock run from the build folder saves its style in the build's Data/. That is played
        # here for install.sh alone, in a mount namespace of its own, so that the other tests
        # running from the same build see it as it is.
        if os.geteuid() != 0 or shutil.which("unshare") is None:
            self.skipTest("needs root and unshare(1) to change the build's Data/ for install.sh alone")
        home = Home()
        self.addCleanup(home.cleanup)
        built = harness.trayface_path().parent / "Data"
        saved = home.path / "saved"
        saved.mkdir()
        (saved / "Skinfont.dat").write_bytes(b"Courier New".ljust(20, b" ") + struct.pack("<hIhh", 20, 0xFF, -1, -1))
        (saved / "Skinpic.pic").write_bytes(b"BM not the face")
        mount_then_install = 'mount --bind "$0" "$1" && mount --bind "$2" "$3" && exec bash "${@:4}"'
        home.install(launcher=("unshare", "--mount", "--propagation", "private", "bash", "-c", mount_then_install,
                               str(saved / "Skinfont.dat"), str(built / "Skinfont.dat"),
                               str(saved / "Skinpic.pic"), str(built / "Skinpic.pic")))
        data = home.prefix / "Data"
        self.assertEqual((data / "Skinfont.dat").read_bytes(), (SOURCE_DATA / "Skinfont.dat").read_bytes())
        self.assertEqual((data / "Skinpic.pic").read_bytes(), FACE_PICTURE_SOURCE.read_bytes())
        self.assertEqual((data / "Timer.txt").read_bytes(), (SOURCE_DATA / "Timer.txt").read_bytes())
        self.assertNotEqual((built / "Skinfont.dat").read_bytes(), (saved / "Skinfont.dat").read_bytes(),
                            "the build's own Data/ was changed for everyone")


class InstalledCommit(test_editor.EditorTestCase):
    """The installed copy docks over the stand-in and an OK in its editor saves into the
    installed Data/; installing again keeps what was saved."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.home = Home()
        cls.addClassCleanup(cls.home.cleanup)
        cls.home.install()

    def make_app_dir(self):
        return InstalledApp(self.home.prefix)

    def test_a_commit_saves_beside_the_installed_program_and_a_reinstall_keeps_it(self):
        self.open_editor()
        self.click(test_editor.OK)
        self.wait_editor_gone()
        record, picture = self.files()
        # The commit keeps the purple picture the test laid there, saved as a BMP of its own.
        self.assertEqual(harness.parse_bmp(picture)[3], harness.parse_bmp(self.files_before[1])[3])
        self.assertEqual(record, self.files_before[0])
        timer = self.app.data_dir / "Timer.txt"
        timer.write_bytes(b"C:\\Timer\r\n")
        saved = {name: (self.app.data_dir / name).read_bytes() for name in USER_FILES}
        self.trayface.terminate()

        self.home.install()
        self.assertEqual({name: (self.app.data_dir / name).read_bytes() for name in USER_FILES}, saved)
        self.assertNotEqual(saved["Skinfont.dat"],
                            (harness.trayface_path().parent / "Data" / "Skinfont.dat").read_bytes())


if __name__ == "__main__":
    unittest.main()
