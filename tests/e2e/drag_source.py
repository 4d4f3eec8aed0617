"""A window that offers files for dragging, as a file manager would: a drag that starts on it
carries the URIs of the files named on the command line. Prints "ready" once it is shown.

    drag_source.py X Y FILE...   (runs under the system python3, which has the GTK bindings)
"""

import pathlib
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

SIZE = 100
URI_LIST_TARGET = 0


def main(x, y, paths):
    uris = [pathlib.Path(path).absolute().as_uri() for path in paths]
    window = Gtk.Window(title="drag source")
    window.set_default_size(SIZE, SIZE)
    window.move(x, y)
    area = Gtk.EventBox()
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    area.drag_source_add_uri_targets()
    area.connect("drag-data-get", lambda _w, _c, data, _i, _t: data.set_uris(uris))
    window.add(area)
    window.connect("destroy", Gtk.main_quit)
    window.connect("map-event", lambda *_: GLib.idle_add(announce_ready))
    window.show_all()
    Gtk.main()


def announce_ready():
    print("ready", flush=True)
    return False


if __name__ == "__main__":
    main(int(sys.argv[1]), int(sys.argv[2]), sys.argv[3:])
