#!/usr/bin/env python3
"""A GTK 3 text field that a user pastes into.

Usage: gtk_paste.py PASTED [TYPES]
Once it has the keyboard it writes the types the clipboard offers to TYPES
(Wayland offers the clipboard only to the focused program), says "focused"
on standard output and waits for Ctrl+V. What the paste brought goes to
PASTED. Exit 1 when nothing arrived within 30 s."""
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def main():
    pasted_path = sys.argv[1]
    types_path = sys.argv[2] if len(sys.argv) > 2 else None
    window = Gtk.Window(title="paste here")
    window.set_default_size(400, 60)
    # A text view takes every line, where an entry would keep only one.
    view = Gtk.TextView()
    window.add(view)
    result = {"pasted": False, "focused": False}

    def write_pasted():
        buffer = view.get_buffer()
        text = buffer.get_text(buffer.get_start_iter(), buffer.get_end_iter(), True)
        with open(pasted_path, "wb") as out:
            out.write(text.encode("utf-8"))
        result["pasted"] = True
        Gtk.main_quit()
        return False

    def pasted(_buffer, _clipboard):
        # The buffer holds the text once the signal's default handler ran.
        GLib.idle_add(write_pasted)

    def announce():
        if types_path:
            clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)
            found, targets = clipboard.wait_for_targets()
            with open(types_path, "w") as out:
                for target in targets if found else []:
                    out.write(target.name() + "\n")
        print("focused", flush=True)
        return False

    def focused(_widget, _event):
        if not result["focused"]:
            result["focused"] = True
            GLib.idle_add(announce)
        return False

    view.get_buffer().connect_after("paste-done", pasted)
    view.connect("focus-in-event", focused)
    window.connect("destroy", Gtk.main_quit)
    GLib.timeout_add_seconds(30, Gtk.main_quit)
    window.show_all()
    view.grab_focus()
    Gtk.main()
    return 0 if result["pasted"] else 1


if __name__ == "__main__":
    sys.exit(main())
