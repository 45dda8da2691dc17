"""The per-user installer under Wine: a silent install, start, reinstall and uninstall; an update
and a removal with the clock running; the uninstall entry; the startup shortcut; the oldest
Windows it takes."""

from __future__ import annotations

import re
import shutil
import subprocess
import time
import unittest
from pathlib import Path
from typing import Optional

import wine_desktop as wd
from wine_cases import WineTestCase, project_version, record
from wine_desktop import Fixture, Program, wait_until


# The running program's hidden window, which the installer and the uninstaller close.
END_WINDOW_CLASS = "TrayfaceInstance"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\trayface"


def set_windows_version(version: Optional[str]) -> None:
    """The Windows version Wine reports to the programs started from now on (None: its default)."""
    key = r"HKCU\Software\Wine"
    if version is None:
        command = ["reg", "delete", key, "/v", "Version", "/f"]
    else:
        command = ["reg", "add", key, "/v", "Version", "/d", version, "/f"]
    subprocess.run([wd.WINE, *command], check=version is not None, capture_output=True, timeout=60)


# The shortcuts and the entry in the list of programs read as every window of the clock does.
SHORTCUT = "Часы.lnk"


class InstallerTestCase(WineTestCase):
    """The installer's tests run as on Windows 10 (Wine's prefix says Windows 7 unless told),
    each from a user without an installed copy."""

    @classmethod
    def setUpClass(cls):
        set_windows_version("win10")

    @classmethod
    def tearDownClass(cls):
        set_windows_version(None)

    def setUp(self):
        super().setUp()
        self.remove_installed_copy()
        self.addCleanup(self.remove_installed_copy)

    def remove_installed_copy(self) -> None:
        folder = self.installed()
        if folder is not None and (folder / "uninstall.exe").exists():
            wd.run(folder / "uninstall.exe", "/S", f"_?={wd.windows_path(folder)}", timeout=60)
        for window in wd.find(class_name=END_WINDOW_CLASS):
            subprocess.run([wd.WINE, "taskkill", "/F", "/PID", str(window.pid)], capture_output=True, timeout=30)
        wait_until(lambda: not wd.find(class_name=END_WINDOW_CLASS), 20, "a clock of an earlier test stayed")
        if folder is not None:
            shutil.rmtree(folder, ignore_errors=True)
        subprocess.run([wd.WINE, "reg", "delete", UNINSTALL_KEY, "/f"], capture_output=True, timeout=60)
        for shortcut in self.shortcuts():
            shortcut.unlink()

    def shortcuts(self) -> list:
        """The program's shortcuts in the user's Start menu, its Startup folder included."""
        users = wd.PREFIX / "drive_c" / "users"
        return sorted(users.glob(f"*/AppData/Roaming/Microsoft/Windows/Start Menu/**/{SHORTCUT}"))

    def startup_shortcut(self) -> Optional[Path]:
        return next((path for path in self.shortcuts() if path.parent.name.lower() == "startup"), None)

    def installed(self) -> Path:
        users = wd.PREFIX / "drive_c" / "users"
        for user in users.iterdir() if users.exists() else []:
            folder = user / "AppData" / "Local" / "Programs" / "trayface"
            if folder.exists():
                return folder
        return None

    def uninstall_entry(self) -> str:
        result = subprocess.run([wd.WINE, "reg", "query", UNINSTALL_KEY], capture_output=True, timeout=60)
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else ""

    def entry_values(self) -> dict:
        """The entry in the list of programs: name -> value as reg prints it."""
        values = {}
        for line in self.uninstall_entry().splitlines():
            fields = line.strip().split(None, 2)
            if len(fields) == 3 and fields[1].startswith("REG_"):
                values[fields[0]] = fields[2]
        return values

    def display_name(self) -> str:
        """The entry's name in the list of programs, read from an export of the key: reg's
        printout turns what is not ASCII into the console's code page."""
        exported = self.app.root / "entry.reg"
        subprocess.run([wd.WINE, "reg", "export", UNINSTALL_KEY, wd.windows_path(exported), "/y"],
                       capture_output=True, timeout=60, check=True)
        text = exported.read_bytes().decode("utf-16")
        match = re.search(r'^"DisplayName"="(.*)"\r?$', text, re.MULTILINE)
        return match.group(1) if match else ""

    def setup_exit_code(self, *args: str) -> int:
        # Not through pipes: a clock the installer starts again would hold them open.
        setup = next(wd.DIST.glob("trayface-*-setup.exe"))
        return subprocess.run([wd.WINE, str(setup), "/S", *args], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, timeout=120).returncode

    def run_setup(self, *args: str) -> None:
        self.assertEqual(self.setup_exit_code(*args), 0)

    def start_installed(self, folder: Path, fixture: Fixture) -> wd.Window:
        """The installed clock, started from its folder and docked into the fixture."""
        self.start(Program(folder / "trayface.exe", cwd=folder))
        return self.assert_docked(fixture)

    def assert_ended(self, pid: int) -> None:
        """The Windows process has ended (or is gone altogether) within ten seconds."""
        self.assertIn(wd.probe("wait-exit", str(pid), "10000").strip(), ("gone", "0"))


class Installer(InstallerTestCase):
    """setup.exe /S into the user's own programs folder, a reinstall over it, the uninstaller."""

    def test_silent_install_start_reinstall_and_uninstall(self):
        self.run_setup()
        folder = self.installed()
        self.assertIsNotNone(folder, "nothing in %LOCALAPPDATA%\\Programs\\trayface")
        for name in ("trayface.exe", "uninstall.exe", "Data/Skinfont.dat", "Data/Skinpic.pic",
                     "Data/Timer.txt", "Help/Index.htm"):
            self.assertTrue((folder / name).is_file(), name)
        self.assertIn("uninstall.exe", self.uninstall_entry())
        start_menu = list((folder.parents[2] / "Roaming" / "Microsoft" / "Windows" / "Start Menu").rglob(SHORTCUT))
        self.assertTrue(start_menu, "no Start-menu shortcut")

        fixture = self.start(Fixture(self.app.root))
        trayface = self.start_trayface(folder / "trayface.exe")
        self.assert_docked(fixture)
        trayface.stop()
        wait_until(lambda: not wd.find(title="Form1"), 20, "the installed clock did not end")

        changed = record(b"Tahoma", 12, 0x00FF00, False, True)
        (folder / "Data" / "Skinfont.dat").write_bytes(changed)
        self.run_setup()
        self.assertEqual((folder / "Data" / "Skinfont.dat").read_bytes(), changed)
        self.assertTrue((folder / "trayface.exe").is_file())

        self.assertEqual(wd.run(folder / "uninstall.exe", "/S", timeout=60), 0)
        # The uninstaller goes on from a copy of itself in the temporary folder; silent, it
        # keeps the saved style, and only that.
        wait_until(lambda: sorted(path.name for path in folder.iterdir()) == ["Data"], 60,
                   "the uninstaller left the program, or took the style")
        self.assertEqual((folder / "Data" / "Skinfont.dat").read_bytes(), changed)
        self.assertEqual(self.uninstall_entry(), "")


class InstallerWithTheClockRunning(InstallerTestCase):
    """An update or an uninstallation while the clock runs ends it first, as its "Выход" does,
    and an update starts it again; a trayface.exe that cannot be ended fails them."""

    def test_an_update_replaces_the_running_clock_and_starts_it_again(self):
        fixture = self.start(Fixture(self.app.root))
        self.run_setup()
        folder = self.installed()
        exe = folder / "trayface.exe"
        shipped = (wd.DIST / "trayface" / "trayface.exe").read_bytes()
        # Told apart from the update by bytes past its end, which Windows does not load.
        exe.write_bytes(shipped + b"the copy installed before")
        old = self.start_installed(folder, fixture)

        self.run_setup()
        self.assert_ended(old.pid)
        self.assertEqual(exe.read_bytes(), shipped)
        new = self.assert_docked(fixture)
        self.assertNotEqual(new.pid, old.pid)
        self.assertEqual(len(wd.find(class_name=END_WINDOW_CLASS)), 1)

    def test_an_uninstallation_ends_the_running_clock_and_leaves_nothing_of_it(self):
        fixture = self.start(Fixture(self.app.root))
        self.run_setup()
        folder = self.installed()
        face = self.start_installed(folder, fixture)

        self.assertEqual(wd.run(folder / "uninstall.exe", "/S", timeout=60), 0)
        wait_until(lambda: sorted(path.name for path in folder.iterdir()) == ["Data"], 60,
                   f"the uninstaller left {sorted(folder.rglob('*'))}")
        self.assert_ended(face.pid)
        self.assertEqual(wd.find(class_name=END_WINDOW_CLASS), [])
        self.assertEqual(wd.find(title="Form1"), [])
        self.assertEqual(self.uninstall_entry(), "")
        self.assertEqual(self.shortcuts(), [])

    def test_a_clock_that_does_not_end_when_asked_is_ended_and_replaced(self):
        self.run_setup()
        folder = self.installed()
        exe = folder / "trayface.exe"
        shutil.copy(wd.TOOLS / "probe.exe", exe)
        self.start(Program(exe, "deaf-window", END_WINDOW_CLASS, cwd=folder))
        deaf = wd.wait_for(class_name=END_WINDOW_CLASS, timeout=30)

        started = time.monotonic()
        self.run_setup()
        self.assertGreaterEqual(time.monotonic() - started, 4.5, "not given its five seconds")
        # Ended by force (the exit code TerminateProcess gives, when it is still to be read).
        self.assertIn(wd.probe("wait-exit", str(deaf.pid), "10000").strip(), ("gone", "1"))
        self.assertEqual(exe.read_bytes(), (wd.DIST / "trayface" / "trayface.exe").read_bytes())
        clock = wd.wait_for(class_name=END_WINDOW_CLASS, timeout=30)
        self.assertNotEqual(clock.pid, deaf.pid)

    def test_a_trayface_exe_that_cannot_be_asked_to_end_fails_the_update_and_the_removal(self):
        # A program of that name without the hidden window, as an old version would run.
        self.run_setup()
        folder = self.installed()
        exe = folder / "trayface.exe"
        shutil.copy(wd.TOOLS / "taskbar_fixture.exe", exe)
        ready = self.app.root / "impostor.ready"
        impostor = self.start(Program(exe, wd.windows_path(ready), wd.windows_path(self.app.root / "typed")))
        wait_until(ready.exists, 30, "the stand-in for an old version did not start")
        held = exe.read_bytes()

        self.assertNotEqual(self.setup_exit_code(), 0)
        self.assertEqual(exe.read_bytes(), held)
        # In place (_?=), so that its own exit code tells.
        self.assertNotEqual(wd.run(folder / "uninstall.exe", "/S", f"_?={wd.windows_path(folder)}", timeout=60), 0)
        self.assertEqual(exe.read_bytes(), held)
        self.assertIn("uninstall.exe", self.uninstall_entry())
        self.assertTrue(impostor.running)


class InstallerEntry(InstallerTestCase):
    def test_the_entry_names_publisher_size_links_and_icon(self):
        self.run_setup()
        folder = self.installed()
        values = self.entry_values()
        self.assertEqual(self.display_name(), "Часы")
        self.assertEqual(values.get("Publisher"), "trayface developers")
        self.assertEqual(values.get("DisplayVersion"), project_version())
        self.assertEqual(values.get("DisplayIcon"), installed_path(folder, "trayface.exe") + ",0")
        for name, page in (("HelpLink", "Index.htm"), ("URLInfoAbout", "About.htm")):
            self.assertEqual(values.get(name), installed_path(folder, "Help", page), name)
        # In KiB, as the list of programs shows it: the folder's files, rounded.
        size = sum(path.stat().st_size for path in folder.rglob("*") if path.is_file()) // 1024
        self.assertAlmostEqual(int(values.get("EstimatedSize", "0"), 16), size, delta=size // 20)

    def click_button(self, dialog: wd.Window, title: str) -> None:
        button = wait_until(lambda: next(iter(w for w in wd.find(title=title, class_name="Button", visible=True)
                                               if w.pid == dialog.pid), None), 20, f"no button {title}")
        wd.click(button.x + button.width // 2, button.y + button.height // 2)

    def reinstall_toggling_startup(self) -> None:
        """setup.exe as a person runs it: past the licences, "Автозапуск" clicked, installed."""
        setup = self.start(Program(next(wd.DIST.glob("trayface-*-setup.exe"))))
        caption = f"Установка: Часы {project_version()}"
        dialog = wait_until(lambda: next(iter(w for w in wd.find(class_name="#32770", visible=True)
                                              if w.title.strip() == caption), None), 30, f"no window {caption}")
        # Branded as the clock, not as the installer's maker.
        self.assertTrue(any(w.pid == dialog.pid for w in wd.find(title=f"Часы {project_version()}")),
                        [w.title for w in wd.find(visible=True) if w.pid == dialog.pid])
        self.click_button(dialog, "&Далее >")
        tree = wd.wait_for(class_name="SysTreeView32", visible=True, pid=dialog.pid, timeout=20)
        # The second item's check box, at the left of its row.
        wd.click(tree.client_x + 7, tree.client_y + 23)
        time.sleep(0.3)
        self.click_button(dialog, "&Далее >")
        self.click_button(dialog, "&Установить")
        self.click_button(dialog, "&Готово")
        self.assertEqual(setup.wait(timeout=60), 0)
        # The last page's ticked "run" starts the clock.
        wd.wait_for(class_name=END_WINDOW_CLASS, timeout=30)

    def test_unticking_startup_on_a_reinstall_removes_the_shortcut_and_updates_keep_the_choice(self):
        self.run_setup()
        self.assertIsNotNone(self.startup_shortcut(), "no Startup shortcut")
        self.reinstall_toggling_startup()
        self.assertIsNone(self.startup_shortcut())
        self.assertEqual([path.name for path in self.shortcuts()], [SHORTCUT])  # the Start menu's
        self.run_setup()
        self.assertIsNone(self.startup_shortcut(), "a silent update brought the shortcut back")
        self.reinstall_toggling_startup()
        self.assertIsNotNone(self.startup_shortcut(), "ticked again, the shortcut did not come back")
        self.run_setup()
        self.assertIsNotNone(self.startup_shortcut(), "a silent update took the shortcut away")

    def test_nostartup_installs_without_the_startup_shortcut(self):
        self.run_setup("/NOSTARTUP")
        self.assertIsNotNone(self.installed())
        self.assertIsNone(self.startup_shortcut())
        self.assertEqual([path.name for path in self.shortcuts()], [SHORTCUT])

    def press_button(self, pid: int, title: str) -> None:
        """The button of the process whose title, its "&" marks left out, is title."""
        button = wait_until(lambda: next(iter(w for w in wd.find(class_name="Button", visible=True)
                                              if w.pid == pid and w.title.replace("&", "") == title), None), 20,
                            f"no button {title} among {[w.title for w in wd.find(class_name='Button') if w.pid == pid]}")
        wd.click(button.x + button.width // 2, button.y + button.height // 2)

    def uninstall_answering(self, folder: Path, answer: str) -> None:
        """uninstall.exe as a person runs it: "Удалить", the answer to whether the style stays."""
        uninstaller = self.start(Program(folder / "uninstall.exe"))
        caption = f"Удаление: Часы {project_version()}"
        dialog = wait_until(lambda: next(iter(w for w in wd.find(class_name="#32770", visible=True)
                                              if w.title.strip() == caption), None), 30, f"no window {caption}")
        self.addCleanup(subprocess.run, [wd.WINE, "taskkill", "/F", "/PID", str(dialog.pid)], capture_output=True,
                        timeout=30)
        self.press_button(dialog.pid, "Удалить")
        question = wait_until(lambda: next(iter(w for w in wd.find(class_name="#32770", visible=True)
                                                if w.pid == dialog.pid and w.handle != dialog.handle), None), 30,
                              "the uninstaller asked nothing")
        self.press_button(question.pid, answer)
        # Its last step takes the entry away; only then does "Закрыть" end it.
        wait_until(lambda: self.uninstall_entry() == "", 60, "the uninstaller kept its entry")
        self.press_button(dialog.pid, "Закрыть")
        self.assert_ended(dialog.pid)
        uninstaller.wait(timeout=60)

    def test_the_uninstaller_asks_whether_the_style_stays(self):
        for answer, left in (("Да", ["Data"]), ("Нет", None)):
            with self.subTest(answer):
                self.run_setup("/NOSTARTUP")
                folder = self.installed()
                self.uninstall_answering(folder, answer)
                if left is None:
                    self.assertFalse(folder.exists(), sorted(folder.rglob("*")))
                else:
                    self.assertEqual(sorted(path.name for path in folder.iterdir()), left)

    def test_a_second_installer_or_uninstaller_beside_a_running_one_ends(self):
        self.run_setup("/NOSTARTUP")
        folder = self.installed()
        self.start(Program(next(wd.DIST.glob("trayface-*-setup.exe"))))
        caption = f"Установка: Часы {project_version()}"
        dialog = wait_until(lambda: next(iter(w for w in wd.find(class_name="#32770", visible=True)
                                              if w.title.strip() == caption), None), 30, f"no window {caption}")
        self.assertEqual(self.setup_exit_code(), 2)
        self.assertEqual(wd.run(folder / "uninstall.exe", "/S", f"_?={wd.windows_path(folder)}", timeout=60), 2)
        self.assertTrue((folder / "trayface.exe").is_file())
        subprocess.run([wd.WINE, "taskkill", "/F", "/PID", str(dialog.pid)], capture_output=True, timeout=30)
        wait_until(lambda: not wd.find(class_name="#32770", visible=True), 20, "the first installer stayed")

    def test_windows_before_10_version_1607_is_refused(self):
        for version in ("win81", "win7"):
            with self.subTest(version):
                set_windows_version(version)
                self.addCleanup(set_windows_version, "win10")
                self.assertNotEqual(self.setup_exit_code(), 0)
                self.assertIsNone(self.installed())
                self.assertEqual(self.uninstall_entry(), "")


def installed_path(folder: Path, *parts: str) -> str:
    """A path in the installed folder as the installer writes it (C:\\users\\...)."""
    relative = folder.relative_to(wd.PREFIX / "drive_c")
    return "C:\\" + "\\".join((*relative.parts, *parts))


if __name__ == "__main__":
    unittest.main()
