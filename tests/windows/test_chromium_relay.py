"""The relay of tests/windows/chromium_engine and its Chromium, driven as the engine library
drives them but from here, without Wine: the checks play the program and answer the relay's
questions themselves."""

import base64
import pathlib
import queue
import socket
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent.parent / "e2e"))
sys.path.insert(0, str(pathlib.Path(__file__).parent / "chromium_engine"))

import engine_session  # noqa: E402
from page_server import PageServer  # noqa: E402

PAGES = pathlib.Path(__file__).parent / "chromium_engine" / "pages"
REPLY_TIMEOUT = 30
# Longer than the relay waits for a program's decision on a new window.
NO_ANSWER_WAIT = 15


def encode(text):
    return base64.b64encode(text.encode()).decode()


def decode(field):
    return base64.b64decode(field).decode()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class FakeLibrary:
    """One program's connection to the relay. Every navigation is let through; each new window
    the relay asks about is recorded and answered with `new_window_answer`: "1" handled, "0" left
    to the engine, None never answered."""

    def __init__(self, address):
        host, port = address.split(":")
        self.socket = socket.create_connection((host, int(port)))
        self.new_window_answer = "1"
        self.new_windows = queue.Queue()
        self.loaded = queue.Queue()
        self._replies = {}
        self._reply_came = threading.Condition()
        self._next_id = 1
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def close(self):
        self.socket.close()

    def call(self, op, *fields):
        """The relay's reply to `op`: (ok, first field, second field), texts decoded."""
        call_id = str(self._next_id)
        self._next_id += 1
        self._send(op, call_id, *fields)
        with self._reply_came:
            if not self._reply_came.wait_for(lambda: call_id in self._replies, REPLY_TIMEOUT):
                raise AssertionError(f"no reply to {op}")
            ok, first, second = self._replies.pop(call_id)
        return ok == "1", decode(first), decode(second)

    def execute(self, script):
        ok, result, error = self.call("execute", encode(script))
        if not ok or error:
            raise AssertionError(f"{script}: {result} {error}")
        return result

    def _send(self, *fields):
        self.socket.sendall(("\t".join(fields) + "\n").encode())

    def _read(self):
        with self.socket.makefile(encoding="latin1") as lines:
            for line in lines:
                event, *fields = line.rstrip("\n").split("\t")
                if event == "reply":
                    with self._reply_came:
                        self._replies[fields[0]] = fields[1:4]
                        self._reply_came.notify_all()
                elif event == "completed":
                    self.loaded.put(decode(fields[1]))
                elif event == "navigationStarting":
                    self._send("decide", fields[0], "0")
                elif event == "newWindow":
                    self.new_windows.put(decode(fields[1]))
                    if self.new_window_answer is not None:
                        self._send("handled", fields[0], self.new_window_answer)


class WindowOpenAsksTheProgram(unittest.TestCase):
    """A page's window.open and a link to a new window, with the program handling the request,
    leaving it to the engine, or never answering."""

    @classmethod
    def setUpClass(cls):
        folder = cls.enterClassContext(tempfile.TemporaryDirectory())
        cls.port = free_port()
        cls.server = cls.enterClassContext(PageServer(cls.port, PAGES / "opener"))
        relay = cls.enterClassContext(engine_session.Relay())
        cls.library = FakeLibrary(relay.address)
        cls.addClassCleanup(cls.library.close)
        for op, *fields in (("environment", encode(folder), "", ""), ("open", "0")):
            ok, error, _ = cls.library.call(op, *fields)
            if not ok:
                raise RuntimeError(f"{op}: {error}")

    def setUp(self):
        self.origin = f"http://127.0.0.1:{self.port}"
        ok, error, _ = self.library.call("navigate", encode(f"{self.origin}/"))
        self.assertTrue(ok, error)
        while self.library.loaded.get(timeout=REPLY_TIMEOUT) != f"{self.origin}/":
            pass
        self.library.new_window_answer = "1"
        self.asked()

    def asked(self):
        found = []
        while not self.library.new_windows.empty():
            found.append(self.library.new_windows.get())
        return found

    def fetched(self, path, within):
        deadline = time.monotonic() + within
        while path not in self.server.requested_paths and time.monotonic() < deadline:
            time.sleep(0.1)
        return path in self.server.requested_paths

    def test_the_program_is_asked_with_the_address_the_page_asked_for(self):
        cases = [
            ("'opened.html?a=1#b'", f"{self.origin}/opened.html?a=1#b"),
            ("'//localhost:1/other'", "http://localhost:1/other"),
            ("''", "about:blank"),
            ("", "about:blank"),
        ]
        for argument, address in cases:
            with self.subTest(argument=argument):
                opened = self.library.execute(f"window.open({argument}) === null")
                self.assertEqual((opened, self.asked()), ("true", [address]))

    def test_a_frame_of_another_site_asks_once_with_its_own_address(self):
        # localhost is another site than 127.0.0.1: the frame runs in a process of its own.
        frame_origin = f"http://localhost:{self.port}"
        self.library.execute(f"""document.body.append(Object.assign(
            document.createElement('iframe'), {{ src: '{frame_origin}/frame.html' }}))""")
        self.assertEqual(self.library.new_windows.get(timeout=REPLY_TIMEOUT),
                         f"{frame_origin}/from-frame.html")
        self.assertFalse(self.fetched("/from-frame.html", within=3))
        self.assertEqual(self.asked(), [])

    def test_a_handled_window_is_null_and_fetches_nothing(self):
        self.assertEqual(self.library.execute("window.open('handled.html')"), "null")
        self.library.execute("document.getElementById('link').click()")
        self.assertFalse(self.fetched("/linked.html", within=3))
        self.assertEqual(self.asked(), [f"{self.origin}/handled.html",
                                        f"{self.origin}/linked.html"])
        self.assertNotIn("/handled.html", self.server.requested_paths)

    def test_a_window_left_to_the_engine_is_made_once_and_asked_about_once(self):
        self.library.new_window_answer = "0"
        self.assertEqual(self.library.execute("window.open('left.html') !== null"), "true")
        self.assertTrue(self.fetched("/left.html", within=REPLY_TIMEOUT))
        self.assertEqual(self.asked(), [f"{self.origin}/left.html"])

    def test_a_window_open_the_program_never_answers_ends_as_handled(self):
        self.library.new_window_answer = None
        self.assertEqual(self.library.execute("window.open('unanswered.html')"), "null")
        self.assertEqual(self.asked(), [f"{self.origin}/unanswered.html"])
        self.assertFalse(self.fetched("/unanswered.html", within=1))

    def test_windows_the_page_names_itself_are_not_new(self):
        self.library.execute("window.open('self.html', '_SELF') !== null")
        self.assertTrue(self.fetched("/self.html", within=REPLY_TIMEOUT))
        self.assertEqual(self.asked(), [])


if __name__ == "__main__":
    unittest.main()
