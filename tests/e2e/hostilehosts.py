"""Hosts that lie about their size, as a broken or hostile program could: a taskbar clock window
of any size, and a system tray that gives every icon a size of its own choosing whatever the
icon asks for (ctypes over libX11, as xembed.py)."""

from __future__ import annotations

import ctypes
import threading
import time

import xembed
from harness import HarnessError, VirtualDisplay
from xembed import CLIENT_MESSAGE, SYSTEM_TRAY_REQUEST_DOCK, _Event, _Window

STRUCTURE_NOTIFY_MASK = 1 << 17


class HugeClock:
    """The taskbar clock's three windows by class ("Shell_TrayWnd" > "TrayNotifyWnd" >
    "TrayClockWClass"), mapped, the clock of the given size: no drawing, so that the X server
    holds no pixels for it."""

    def __init__(self, display: VirtualDisplay, width: int, height: int):
        self.connection = xembed.Connection(display)
        c = self.connection
        lib = c.lib
        lib.XMapWindow.argtypes = [ctypes.c_void_p, _Window]
        lib.XSetClassHint.argtypes = [ctypes.c_void_p, _Window, ctypes.c_void_p]
        self.windows = []
        parent = c.root
        for name in ("Shell_TrayWnd", "TrayNotifyWnd", "TrayClockWClass"):
            window = lib.XCreateSimpleWindow(c.handle, parent, 0, 0, width, height, 0, 0, 0x202020)
            hint = (ctypes.c_char_p * 2)(name.encode(), name.encode())
            lib.XSetClassHint(c.handle, window, ctypes.cast(hint, ctypes.c_void_p))
            lib.XMapWindow(c.handle, window)
            self.windows.append(window)
            parent = window
        lib.XSync(c.handle, 0)

    @property
    def clock(self) -> int:
        return self.windows[-1]

    def close(self) -> None:
        if self.connection.handle:
            self.connection.lib.XDestroyWindow(self.connection.handle, self.windows[0])
            self.connection.lib.XSync(self.connection.handle, 0)
            self.connection.close()


class GreedyTray:
    """A tray along the bottom of the screen that owns the tray selection, announces itself,
    and takes in each icon that asks to dock: re-parented into its window, resized to
    icon_size, mapped. It serves on a thread of the test process."""

    def __init__(self, display: VirtualDisplay, icon_size: tuple = (65535, 65535)):
        self.display = display
        self.icon_size = icon_size
        self.icons: list = []
        self._resize_to = None
        self._stop = threading.Event()
        self.connection = xembed.Connection(display)
        c = self.connection
        lib = c.lib
        lib.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, _Window, ctypes.c_ulong]
        lib.XReparentWindow.argtypes = [ctypes.c_void_p, _Window, _Window, ctypes.c_int, ctypes.c_int]
        lib.XResizeWindow.argtypes = [ctypes.c_void_p, _Window, ctypes.c_uint, ctypes.c_uint]
        lib.XMapWindow.argtypes = [ctypes.c_void_p, _Window]
        lib.XPending.argtypes = [ctypes.c_void_p]
        lib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_Event)]
        lib.XSelectInput.argtypes = [ctypes.c_void_p, _Window, ctypes.c_long]
        # A bar along the bottom of the screen, as a tray is.
        self.window = lib.XCreateSimpleWindow(c.handle, c.root, 0, display.height - 30, display.width, 30, 0, 0,
                                              0x404040)
        lib.XMapWindow(c.handle, self.window)
        selection = c.atom(f"_NET_SYSTEM_TRAY_S{c.screen}")
        lib.XSetSelectionOwner(c.handle, selection, self.window, 0)
        if c.selection_owner(f"_NET_SYSTEM_TRAY_S{c.screen}") != self.window:
            raise HarnessError("the greedy tray could not take the tray selection")
        announce = _Event()
        announce.client.type = CLIENT_MESSAGE
        announce.client.window = c.root
        announce.client.message_type = c.atom("MANAGER")
        announce.client.format = 32
        announce.client.data[:] = [0, selection, self.window, 0, 0]
        lib.XSendEvent(c.handle, c.root, 0, STRUCTURE_NOTIFY_MASK, ctypes.byref(announce))
        lib.XSync(c.handle, 0)
        self._opcode = c.atom("_NET_SYSTEM_TRAY_OPCODE")
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self) -> None:
        c = self.connection
        event = _Event()
        while not self._stop.is_set():
            while c.lib.XPending(c.handle):
                c.lib.XNextEvent(c.handle, ctypes.byref(event))
                client = event.client
                if (client.type == CLIENT_MESSAGE and client.message_type == self._opcode
                        and client.data[1] == SYSTEM_TRAY_REQUEST_DOCK):
                    icon = client.data[2] & 0xFFFFFFFF
                    self.icons.append(icon)
                    c.lib.XReparentWindow(c.handle, icon, self.window, 0, 0)
                    c.lib.XResizeWindow(c.handle, icon, *self.icon_size)
                    c.lib.XMapWindow(c.handle, icon)
                    c.lib.XSync(c.handle, 0)
            if self._resize_to is not None:
                self.icon_size, self._resize_to = self._resize_to, None
                for icon in self.icons:
                    c.lib.XResizeWindow(c.handle, icon, *self.icon_size)
                c.lib.XSync(c.handle, 0)
            time.sleep(0.01)

    def resize_icons(self, size: tuple) -> None:
        """Gives every icon taken in so far another size, as a tray does when it lays out anew."""
        self._resize_to = size

    def close(self) -> None:
        self._stop.set()
        self._thread.join(timeout=5)
        if self.connection.handle:
            self.connection.lib.XDestroyWindow(self.connection.handle, self.window)
            self.connection.lib.XSync(self.connection.handle, 0)
            self.connection.close()
