"""Every panel under openbox, in every start order (see panelsession.py)."""

import unittest

import panelsession


class Trayer(panelsession.Trayer):
    pass


class Tint2(panelsession.Tint2):
    pass


class XfcePanel(panelsession.XfcePanel):
    pass


class LxPanel(panelsession.LxPanel):
    pass


class MatePanel(panelsession.MatePanel):
    pass


if __name__ == "__main__":
    unittest.main()
