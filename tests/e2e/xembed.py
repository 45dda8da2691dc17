"""The few Xlib calls the panel fixtures need that no command-line tool offers: who owns a
selection (the system tray's), and a tray icon that docks by the System Tray Protocol and
reports the size the tray grants it.

Python's ctypes over libX11 (installed with Xvfb and every X client), so the e2e tests keep
to the standard library whichever Python interpreter runs them."""

from __future__ import annotations

import ctypes
import ctypes.util
import time
from typing import Optional

from harness import HarnessError, HarnessTimeout, VirtualDisplay

_Window = ctypes.c_ulong
_Atom = ctypes.c_ulong

CLIENT_MESSAGE = 33
SYSTEM_TRAY_REQUEST_DOCK = 0
XEMBED_MAPPED = 1
# XSizeHints flags
P_SIZE, P_MIN_SIZE, P_MAX_SIZE, P_BASE_SIZE = 1 << 3, 1 << 4, 1 << 5, 1 << 8


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", _Window), ("message_type", _Atom),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


class _SizeHints(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_long)] + [(name, ctypes.c_int) for name in (
        "x", "y", "width", "height", "min_width", "min_height", "max_width", "max_height",
        "width_inc", "height_inc", "min_aspect_x", "min_aspect_y", "max_aspect_x", "max_aspect_y",
        "base_width", "base_height", "win_gravity")]


_lib: Optional[ctypes.CDLL] = None


def _xlib() -> ctypes.CDLL:
    global _lib
    if _lib is None:
        name = ctypes.util.find_library("X11") or "libX11.so.6"
        try:
            lib = ctypes.CDLL(name)
        except OSError as error:
            raise HarnessError(f"libX11 is not installed ({error})") from None
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        lib.XInternAtom.restype = _Atom
        lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        lib.XGetSelectionOwner.restype = _Window
        lib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, _Atom]
        lib.XDefaultRootWindow.restype = _Window
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XDefaultScreen.argtypes = [ctypes.c_void_p]
        lib.XCreateSimpleWindow.restype = _Window
        lib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_int,
                                            ctypes.c_uint, ctypes.c_uint, ctypes.c_uint,
                                            ctypes.c_ulong, ctypes.c_ulong]
        lib.XDestroyWindow.argtypes = [ctypes.c_void_p, _Window]
        lib.XSetWMNormalHints.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_SizeHints)]
        lib.XChangeProperty.argtypes = [ctypes.c_void_p, _Window, _Atom, _Atom, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
        lib.XSendEvent.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(_Event)]
        lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        lib.XFlush.argtypes = [ctypes.c_void_p]
        lib.XGetGeometry.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_Window)] + \
            [ctypes.POINTER(ctypes.c_int)] * 2 + [ctypes.POINTER(ctypes.c_uint)] * 4
        lib.XQueryTree.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_Window), ctypes.POINTER(_Window),
                                   ctypes.POINTER(ctypes.POINTER(_Window)), ctypes.POINTER(ctypes.c_uint)]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XSetErrorHandler.restype = ctypes.c_void_p
        _lib = lib
    return _lib


# A window that goes away between two calls must not end the test process: Xlib's default
# error handler exits. Errors are ignored; the calls that can fail report it by their result.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)


class Connection:
    """One Xlib connection to a display; close() or a with-block ends it."""

    def __init__(self, display: VirtualDisplay):
        lib = _xlib()
        lib.XSetErrorHandler(_ERROR_HANDLER)
        self.lib = lib
        self.handle = lib.XOpenDisplay(display.name.encode())
        if not self.handle:
            raise HarnessError(f"cannot open display {display.name}")

    def atom(self, name: str) -> int:
        return self.lib.XInternAtom(self.handle, name.encode(), 0)

    @property
    def screen(self) -> int:
        return self.lib.XDefaultScreen(self.handle)

    @property
    def root(self) -> int:
        return self.lib.XDefaultRootWindow(self.handle)

    def selection_owner(self, name: str) -> int:
        """The owner window of the selection, 0 when nobody owns it."""
        return self.lib.XGetSelectionOwner(self.handle, self.atom(name))

    def tray_owner(self) -> int:
        return self.selection_owner(f"_NET_SYSTEM_TRAY_S{self.screen}")

    def parent(self, window: int) -> Optional[int]:
        root, parent, children, count = _Window(), _Window(), ctypes.POINTER(_Window)(), ctypes.c_uint()
        if not self.lib.XQueryTree(self.handle, window, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return None
        if children:
            self.lib.XFree(children)
        return parent.value

    def size(self, window: int) -> Optional[tuple]:
        root, x, y = _Window(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = (ctypes.c_uint() for _ in range(4))
        if not self.lib.XGetGeometry(self.handle, window, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                                     ctypes.byref(width), ctypes.byref(height), ctypes.byref(border),
                                     ctypes.byref(depth)):
            return None
        return width.value, height.value

    def send_client_messages(self, window: int, message_type: str, count: int) -> None:
        """count client messages of the type to the window, as any other program may send them."""
        event = _Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = window
        event.client.message_type = self.atom(message_type)
        event.client.format = 32
        for _ in range(count):
            self.lib.XSendEvent(self.handle, window, 0, 0, ctypes.byref(event))
        self.lib.XSync(self.handle, 0)

    def close(self) -> None:
        if self.handle:
            self.lib.XCloseDisplay(self.handle)
            self.handle = None

    def __enter__(self) -> "Connection":
        return self

    def __exit__(self, *exc) -> None:
        self.close()


def tray_owner(display: VirtualDisplay) -> int:
    """The window that owns the system tray selection of the display's screen, or 0."""
    with Connection(display) as connection:
        return connection.tray_owner()


class TrayIcon:
    """A plain XEmbed tray icon in the default visual, as a well-behaved client makes it: its
    wanted size in WM_NORMAL_HINTS (minimum, maximum and base) and _XEMBED_INFO set before the
    dock request goes to the tray's owner. dock() returns the size the tray gives it."""

    def __init__(self, display: VirtualDisplay, width: int = 58, height: int = 28, colour: int = 0x2B39C0):
        self.display = display
        self.wanted = (width, height)
        self.connection = Connection(display)
        c = self.connection
        self.window = c.lib.XCreateSimpleWindow(c.handle, c.root, 0, 0, width, height, 0, 0, colour)
        hints = _SizeHints(flags=P_SIZE | P_MIN_SIZE | P_MAX_SIZE | P_BASE_SIZE, width=width, height=height,
                           min_width=width, min_height=height, max_width=width, max_height=height,
                           base_width=width, base_height=height)
        c.lib.XSetWMNormalHints(c.handle, self.window, ctypes.byref(hints))
        info = (ctypes.c_long * 2)(0, XEMBED_MAPPED)  # protocol version 0, mapped
        xembed_info = c.atom("_XEMBED_INFO")
        c.lib.XChangeProperty(c.handle, self.window, xembed_info, xembed_info, 32, 0, info, 2)
        c.lib.XSync(c.handle, 0)

    def dock(self, timeout: float = 10.0, settle: float = 0.5) -> tuple:
        """Asks the tray to dock the icon and returns (width, height) once the tray has
        re-parented it and its size has stayed the same for `settle` seconds."""
        c = self.connection
        owner = c.tray_owner()
        if not owner:
            raise HarnessError("no system tray on the display")
        event = _Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = owner
        event.client.message_type = c.atom("_NET_SYSTEM_TRAY_OPCODE")
        event.client.format = 32
        event.client.data[:] = [0, SYSTEM_TRAY_REQUEST_DOCK, self.window, 0, 0]
        c.lib.XSendEvent(c.handle, owner, 0, 0, ctypes.byref(event))
        c.lib.XSync(c.handle, 0)

        deadline = time.monotonic() + timeout
        last, since = None, time.monotonic()
        while time.monotonic() < deadline:
            parent = c.parent(self.window)
            size = c.size(self.window)
            if parent not in (None, c.root) and size is not None:
                if size != last:
                    last, since = size, time.monotonic()
                elif time.monotonic() - since >= settle:
                    return size
            time.sleep(0.05)
        raise HarnessTimeout(f"the tray did not take the icon within {timeout} s (size {last})")

    @property
    def docked(self) -> bool:
        parent = self.connection.parent(self.window)
        return parent not in (None, self.connection.root)

    def close(self) -> None:
        if self.connection.handle:
            self.connection.lib.XDestroyWindow(self.connection.handle, self.window)
            self.connection.lib.XSync(self.connection.handle, 0)
            self.connection.close()

    def __enter__(self) -> "TrayIcon":
        return self

    def __exit__(self, *exc) -> None:
        self.close()

