"""Xfce's panel under xfwm4 and MATE's under marco, their desktops' own window managers, in
every start order (see panelsession.py)."""

import unittest

import panelsession


class XfcePanelUnderXfwm4(panelsession.XfcePanel):
    wm = "xfwm4"


class MatePanelUnderMarco(panelsession.MatePanel):
    wm = "marco"


if __name__ == "__main__":
    unittest.main()
