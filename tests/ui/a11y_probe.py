#!/usr/bin/env python3
"""Asks the accessibility bus (AT-SPI), as a screen reader does, for the main
window "乱数表作成" and its digit switch. Exit 0 once both are seen, 1 after
20 s without them."""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

WINDOW = "乱数表作成"
SWITCH = "半角数字（0～9）"


def names_below(node, depth=0):
    if node is None or depth > 12:
        return
    yield node.get_role_name(), node.get_name() or ""
    for i in range(node.get_child_count()):
        yield from names_below(node.get_child_at_index(i), depth + 1)


def main():
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            seen = set(names_below(app))
            if ("frame", WINDOW) in seen and ("check box", SWITCH) in seen:
                print(f"{app.get_name()}: frame {WINDOW}, check box {SWITCH}")
                return 0
        time.sleep(0.2)
    print("the main window is not on the accessibility bus", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
