"""The program's top-level windows on the X display, found, closed and focused as a window manager
would."""

import ctypes
import ctypes.util
import subprocess
import sys

_CLIENT_MESSAGE = 33
_IS_VIEWABLE = 2
_ANY_PROPERTY_TYPE = 0
_REVERT_TO_POINTER_ROOT = 1
_CURRENT_TIME = 0


class _ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
        # Xlib copies a whole XEvent, which is larger than this message.
        ("padding", ctypes.c_long * 24),
    ]


class _Attributes(ctypes.Structure):
    # Only map_state is read; it lies 92 bytes into XWindowAttributes on 64-bit systems.
    _fields_ = [("head", ctypes.c_char * 92), ("map_state", ctypes.c_int),
                ("padding", ctypes.c_long * 8)]


_ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


@_ErrorHandler
def _ignore_error(_display, _event):
    # A window may vanish between listing it and reading it; the call then fails and the window is
    # passed over. Xlib's own handler would end the process instead.
    return 0


def _load_xlib():
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XSetErrorHandler.argtypes = [_ErrorHandler]
    xlib.XSetErrorHandler.restype = ctypes.c_void_p
    xlib.XSetErrorHandler(_ignore_error)
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                ctypes.POINTER(ctypes.c_ulong),
                                ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                ctypes.POINTER(ctypes.c_uint)]
    xlib.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
        ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    xlib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                          ctypes.POINTER(_Attributes)]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(_ClientMessage)]
    xlib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    xlib.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_int)]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return xlib


class Display:
    def __init__(self):
        self._xlib = _load_xlib()
        self._display = self._xlib.XOpenDisplay(None)
        if not self._display:
            raise RuntimeError("no X display")
        self._root = self._xlib.XDefaultRootWindow(self._display)

    def close(self):
        self._xlib.XCloseDisplay(self._display)

    def _atom(self, name):
        return self._xlib.XInternAtom(self._display, name.encode(), 0)

    def _property(self, window, name):
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, remaining, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self._xlib.XGetWindowProperty(
            self._display, window, self._atom(name), 0, 1024, 0, _ANY_PROPERTY_TYPE,
            ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(remaining),
            ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        try:
            if fmt.value == 8:
                return ctypes.string_at(data.value, count.value).decode("utf-8", "replace")
            if fmt.value == 32 and count.value > 0:
                return ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
            return None
        finally:
            self._xlib.XFree(data)

    def _viewable(self, window):
        attributes = _Attributes()
        self._xlib.XGetWindowAttributes(self._display, window, ctypes.byref(attributes))
        return attributes.map_state == _IS_VIEWABLE

    def windows_of(self, pid):
        """The shown top-level windows of the process, with their titles."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        self._xlib.XQueryTree(self._display, self._root, ctypes.byref(root), ctypes.byref(parent),
                              ctypes.byref(children), ctypes.byref(count))
        found = {}
        for index in range(count.value):
            window = children[index]
            if self._property(window, "_NET_WM_PID") != pid or not self._viewable(window):
                continue
            found[window] = self._property(window, "_NET_WM_NAME")
        if children:
            self._xlib.XFree(children)
        return found

    @staticmethod
    def ask_to_close(window):
        """What a window manager sends when the user clicks the close button, sent as a window
        manager sends it: by another process, over a connection of its own."""
        subprocess.run([sys.executable, __file__, str(window)], check=True)

    def send_close_request(self, window):
        self._send_protocol_message(window, "WM_DELETE_WINDOW")

    def hand_focus_to(self, window):
        """What a window manager sends to the window the user picks: the window takes the keyboard
        focus itself."""
        self._send_protocol_message(window, "WM_TAKE_FOCUS")

    def holds_focus(self, window):
        """Whether the keyboard focus is on `window` or on a window inside it."""
        focus, revert = ctypes.c_ulong(), ctypes.c_int()
        self._xlib.XGetInputFocus(self._display, ctypes.byref(focus), ctypes.byref(revert))
        current = focus.value
        while current not in (0, 1, self._root):  # None, PointerRoot, the root
            if current == window:
                return True
            current = self._parent(current)
        return False

    def _parent(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self._xlib.XQueryTree(self._display, window, ctypes.byref(root),
                                     ctypes.byref(parent), ctypes.byref(children),
                                     ctypes.byref(count)):
            return 0
        if children:
            self._xlib.XFree(children)
        return parent.value

    def take_focus_away(self):
        """Gives the keyboard focus to the root window, which no program owns."""
        self._xlib.XSetInputFocus(self._display, self._root, _REVERT_TO_POINTER_ROOT,
                                  _CURRENT_TIME)
        self._xlib.XSync(self._display, 0)

    def _send_protocol_message(self, window, protocol):
        # The message's time, data[1], stays CurrentTime.
        message = _ClientMessage(type=_CLIENT_MESSAGE, send_event=1, display=self._display,
                                 window=window, message_type=self._atom("WM_PROTOCOLS"), format=32)
        message.data[0] = self._atom(protocol)
        if not self._xlib.XSendEvent(self._display, window, 0, 0, ctypes.byref(message)):
            raise RuntimeError(f"the {protocol} message was not sent")
        # A busy X server drops the last requests of a client that hangs up before it has read
        # them; the round trip makes sure it has taken this one, however the sender then ends.
        self._xlib.XSync(self._display, 0)


if __name__ == "__main__":
    sender = Display()
    sender.send_close_request(int(sys.argv[1]))
    sender.close()
