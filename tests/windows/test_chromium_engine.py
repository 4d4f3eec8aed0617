"""The real program under Wine with Microsoft's real loader and a real Chromium as its engine: the
engine library of tests/windows/chromium_engine hands the adapter's calls to a headless Chromium
through the relay, which shows pages from a loopback server these tests start (see run_tests.sh
for the prefix and the display). The library writes "engine: ..." lines to standard error: each
web resource request it raises, the pages' console warnings and errors, and any call it does not
map, which fails the run."""

import json
import os
import pathlib
import queue
import re
import subprocess
import sys
import threading
import time
import unittest

import windows_build

sys.path.insert(0, str(windows_build.REPO_ROOT / "tests" / "e2e"))
sys.path.insert(0, str(pathlib.Path(__file__).parent / "chromium_engine"))

import engine_session  # noqa: E402
from page_server import PageServer  # noqa: E402
from program import wait_until  # noqa: E402
from x11_windows import Display  # noqa: E402

PAGES = pathlib.Path(__file__).parent / "chromium_engine" / "pages"
HOSTILE_PAGES = windows_build.REPO_ROOT / "tests" / "e2e" / "hostile_page"
PROGRAMS = windows_build.BUILD_DIR / "tests" / "windows" / "chromium_engine"
REPORT_TIMEOUT = 120
FOCUS_GAINED = {"page": "focus", "focused": True}
FOCUS_LOST = {"page": "focus", "focused": False}
# Seconds for the page to hear that its window took the focus handed to it; none comes when the
# window had it already.
FOCUS_SETTLING_TIMEOUT = 10
# Seconds without a focus report after which the focus counts as passed on into the engine.
FOCUS_QUIET = 2
EXIT_TIMEOUT = 60
ENGINE_PREFIX = "engine: "
IPC_ORIGIN = "http://ipc.localhost/"
STRAY_CALLBACK = "Couldn't find callback id"
# A report that a local page leaves in the console (it cannot reach the loopback server).
CONSOLE_REPORT = re.compile(r"engine: console \S+ warning: report (.*)")
MEBIBYTE = 1024 * 1024


def loopback_port():
    cache = (windows_build.BUILD_DIR / "CMakeCache.txt").read_text()
    for line in cache.splitlines():
        if line.startswith("QUARVEX_E2E_PORT:"):
            return int(line.split("=", 1)[1])
    raise RuntimeError("no loopback port in the build's cache")


def refused(command):
    return {"error": f"Command {command} not allowed by ACL"}


def probe(*arguments):
    subprocess.run(["wine", str(windows_build.PROBE), *arguments], capture_output=True,
                   timeout=120, check=True)


class ProgramOnChromium:
    """One program under Wine on the relay's Chromium; keeps its standard error and the reports
    its page left in the console."""

    def __init__(self, program, relay, variables):
        environment = dict(os.environ, **variables,
                           **{engine_session.RELAY_VARIABLE: relay.address})
        self.process = subprocess.Popen(["wine", str(program)], stderr=subprocess.PIPE,
                                        stdout=subprocess.DEVNULL, text=True, encoding="utf-8",
                                        errors="replace", env=environment)
        self.lines = []
        self._line_added = threading.Condition()
        self._reports = queue.Queue()
        self._reader = threading.Thread(target=self._read)
        self._reader.start()

    def _read(self):
        for line in self.process.stderr:
            with self._line_added:
                self.lines.append(line.rstrip("\n"))
                self._line_added.notify_all()
            report = CONSOLE_REPORT.fullmatch(self.lines[-1])
            if report:
                self._reports.put(json.loads(report.group(1)))

    def report_of(self, page, timeout):
        """The next console report of `page`; others that come first are passed over."""
        deadline = time.monotonic() + timeout
        while True:
            report = self._reports.get(timeout=max(0, deadline - time.monotonic()))
            if report["page"] == page:
                return report

    def drop_reports(self):
        """Passes over every report that has come so far."""
        while True:
            try:
                self._reports.get_nowait()
            except queue.Empty:
                return

    def wait_for_line(self, start, timeout, count=1):
        """Whether `count` lines of standard error starting with `start` come within `timeout`."""
        with self._line_added:
            return self._line_added.wait_for(
                lambda: sum(line.startswith(start) for line in self.lines) >= count, timeout)

    def close_and_wait(self):
        probe("close-shell-window")
        return self.process.wait(timeout=EXIT_TIMEOUT)

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._reader.join()
        self.process.stderr.close()

    def engine(self):
        return [line[len(ENGINE_PREFIX):] for line in self.lines if line.startswith(ENGINE_PREFIX)]

    def requests(self):
        """Each web resource request the engine raised: (method, address, origin)."""
        found = []
        for line in self.engine():
            if line.startswith("request "):
                method, address, _, origin = line.removeprefix("request ").split(" ", 3)
                found.append((method, address, origin))
        return found


class ChromiumRun:
    """A program on Chromium with the test server of `page_dir`; `drive` acts on it and the page
    reports, then the window is closed as a user would. Keeps the engine's record and the exit
    code; the relay, the policy and the program are gone afterwards, whatever happened."""

    def __init__(self, program_name, page_dir, drive, policy=None, index="index.html",
                 variables=None):
        self.port = loopback_port()
        server_options = {"index": index}
        if policy:
            server_options["policy"] = policy
        with engine_session.Relay() as relay, \
                engine_session.EnginePolicy(program_name, windows_build.BUILD_DIR), \
                PageServer(self.port, page_dir, **server_options) as server:
            program = ProgramOnChromium(PROGRAMS / program_name, relay, variables or {})
            try:
                drive(self, server, program, relay)
                self.exit_code = program.close_and_wait()
            finally:
                program.stop()
            self.engine = program.engine()
            self.requests = program.requests()
            self.stderr = "\n".join(program.lines)

    @staticmethod
    def report_of(source, page):
        """The report of `page` from the test server or the program's console; None when it
        does not come."""
        try:
            return source.report_of(page, REPORT_TIMEOUT)
        except queue.Empty:
            return None


def wait_for_size(program, size):
    """The report of a resize to `size`: the engine may report sizes on the way."""
    while True:
        report = ChromiumRun.report_of(program, "resize")
        if report is None or report["size"] == size:
            return report


def wait_for_focus_reports_to_stop(program):
    """Passes over the page's focus reports until none has come for FOCUS_QUIET seconds after the
    first, or none at all within FOCUS_SETTLING_TIMEOUT; at most twice that in all."""
    deadline = time.monotonic() + 2 * FOCUS_SETTLING_TIMEOUT
    timeout = FOCUS_SETTLING_TIMEOUT
    try:
        while time.monotonic() < deadline:
            program.report_of("focus", timeout)
            timeout = FOCUS_QUIET
    except queue.Empty:
        pass


def move_focus_away_and_back(program):
    """The focus reports of the page while the X focus goes to the root window and a window
    manager's message hands it back to the program's window. (Wine deactivates a window that
    loses the X focus, but activates one only on that message: a plain XSetInputFocus to it is
    not enough.)

    Whether the window took the focus when it was shown depends on where the pointer was, so it is
    first handed the focus, and the focus is taken away only once Wine has passed it on into the
    engine (the page hears of it, then nothing more for FOCUS_QUIET seconds), or after
    FOCUS_SETTLING_TIMEOUT if the window had it already: taken away while Wine is still passing it
    on, the engine keeps it. The reports of the window's showing are passed over first, or one of
    them would pass for the page hearing of the focus handed to it. Returns the reports up to and including the first loss, and the one
    after the focus is handed back."""
    display = Display()
    try:
        [window] = display.windows_of(program.process.pid)
        program.drop_reports()
        display.hand_focus_to(window)
        if not wait_until(lambda: display.holds_focus(window), REPORT_TIMEOUT):
            return [None], None
        wait_for_focus_reports_to_stop(program)
        display.take_focus_away()
        until_lost = []
        while not until_lost or until_lost[-1] not in (None, FOCUS_LOST):
            until_lost.append(ChromiumRun.report_of(program, "focus"))
        display.hand_focus_to(window)
        return until_lost, ChromiumRun.report_of(program, "focus")
    finally:
        display.close()


class EngineRecordChecks:
    def test_every_call_of_the_adapter_is_mapped(self):
        self.assertEqual([line for line in self.run_.engine if "unmapped call" in line], [])

    def test_closing_the_window_ends_the_program_with_zero(self):
        self.assertEqual(self.run_.exit_code, 0, self.run_.stderr)


class HostedPageInChromium(EngineRecordChecks, unittest.TestCase):
    """The hosted editor's address on loopback: "/" calls over the ipc protocol from another
    origin, then "/csp", whose `connect-src 'self'` blocks it, calls over posted messages and
    leaves for another origin while its calls are pending."""

    @classmethod
    def setUpClass(cls):
        windows_build.prepare_wine_prefix()

        def drive(run, server, program, relay):
            run.hosted = run.report_of(server, "/")
            run.policy_page = run.report_of(server, "/csp")
            run.landing = run.report_of(server, "landing")

        cls.run_ = ChromiumRun("quarvex_chromium_remote.exe", PAGES / "remote", drive,
                               policy="connect-src 'self'")

    def setUp(self):
        for report in ("hosted", "policy_page", "landing"):
            self.assertIsNotNone(getattr(self.run_, report), self.run_.stderr)

    def test_each_ipc_call_is_refused_after_a_real_preflight(self):
        for command, answer in self.run_.hosted["refusals"].items():
            with self.subTest(command=command):
                self.assertEqual(answer, refused(command if command != "binary"
                                                 else "plugin:app|version"))
        page_origin = f"http://127.0.0.1:{self.run_.port}"
        calls = [(method, address) for method, address, origin in self.run_.requests
                 if address.startswith(IPC_ORIGIN) and origin == page_origin]
        posted = {address for method, address in calls if method == "POST"}
        self.assertTrue(posted)
        for address in posted:
            with self.subTest(address=address):
                self.assertLess(calls.index(("OPTIONS", address)), calls.index(("POST", address)))

    def test_the_invoke_key_is_in_nothing_the_page_can_read(self):
        # Not even in the headers of a call made through the page's own fetch.
        self.assertIsNone(self.run_.hosted["keyFromFetch"])
        self.assertEqual(self.run_.hosted["keyPlaces"], [])

    def test_hostile_inputs_without_the_key_are_dropped_and_the_next_call_answered(self):
        hostile = self.run_.hosted["hostile"]
        self.assertEqual(set(hostile["ipc"]),
                         {"overflowingNumber", "deepArray", "invalidUtf8", "loneSurrogateEscape"})
        for name, finding in hostile["ipc"].items():
            with self.subTest(ipc=name):
                # A dropped request's answer carries no access-control headers: the fetch fails.
                self.assertEqual(set(finding["reply"]), {"error"})
                self.assertEqual(finding["next"], refused("plugin:app|version"))
        self.assertEqual(set(hostile["postMessage"]), {"overflowingNumber", "deepArray",
                                                       "loneSurrogate", "loneSurrogateEscape"})
        for name, finding in hostile["postMessage"].items():
            with self.subTest(posted=name):
                self.assertEqual(finding["next"], refused("plugin:app|version"))

    def test_a_policy_without_the_ipc_origin_falls_back_to_posted_messages(self):
        self.assertTrue(self.run_.policy_page["ipcFetchBlocked"])
        for command, answer in self.run_.policy_page["refusals"].items():
            with self.subTest(command=command):
                self.assertEqual(answer, refused(command if command != "binary"
                                                 else "plugin:app|version"))

    def test_calls_pending_at_a_navigation_never_reach_the_next_document(self):
        landing = f"http://localhost:{self.run_.port}/landing.html"
        self.assertEqual(self.run_.landing["origin"], f"http://localhost:{self.run_.port}")
        self.assertIs(self.run_.landing["tookReplyFunction"], False)
        strays = [line for line in self.run_.engine
                  if line.startswith(f"console {landing} ") and STRAY_CALLBACK in line]
        self.assertEqual(strays, [])


class KeyInItsClosureInChromium(EngineRecordChecks, unittest.TestCase):
    """The end-to-end page that wraps, before it calls, all that the bridge could hand the key to:
    on "/" its calls take the ipc protocol, on "/csp", whose policy blocks it, posted messages."""

    @classmethod
    def setUpClass(cls):
        windows_build.prepare_wine_prefix()

        def drive(run, server, program, relay):
            run.reports = {page: run.report_of(server, page) for page in ("/", "/csp")}

        cls.run_ = ChromiumRun("quarvex_chromium_remote.exe", HOSTILE_PAGES, drive,
                               policy="connect-src 'self'", index="closure.html")

    def test_every_call_carries_the_key_and_nothing_the_page_reaches_sees_it(self):
        for page, report in self.run_.reports.items():
            with self.subTest(page=page):
                self.assertIsNotNone(report, self.run_.stderr)
                self.assertEqual(report["calls"], {"json": refused("plugin:app|version"),
                                                   "binary": refused("plugin:app|version")})
                self.assertEqual(report["sightings"], [])
                self.assertEqual(report["unfiredTraps"], [])


class LocalPageInChromium(EngineRecordChecks, unittest.TestCase):
    """The shell's own page, served from its asset set through web resource requests, with a
    data: frame (another origin); the X focus leaves the window and is handed back, the window is
    resized and closed once (the page holds that request), then Chromium's renderer is killed and
    the page must work again once reloaded."""

    @classmethod
    def setUpClass(cls):
        windows_build.prepare_wine_prefix()

        def drive(run, server, program, relay):
            run.first = run.report_of(program, "local")
            run.frame = run.report_of(program, "frame")
            if run.first is None:
                return
            run.focus_changes = move_focus_away_and_back(program)
            probe("resize-shell-window", "640", "480")
            run.resized = wait_for_size(program, {"width": 640, "height": 480})
            probe("close-shell-window")
            run.close_requested = run.report_of(program, "close-requested")
            run.alive_after_close_request = program.process.poll() is None
            run.renderers_killed = relay.kill_renderers()
            run.after_crash = run.report_of(program, "local")

        cls.run_ = ChromiumRun("quarvex_chromium_local.exe", PAGES / "remote", drive)

    def setUp(self):
        self.assertIsNotNone(self.run_.first, self.run_.stderr)

    def test_the_page_comes_from_the_local_origin_through_resource_requests(self):
        self.assertEqual(self.run_.first["origin"], "http://quarvex.localhost")
        self.assertIn(("GET", "http://quarvex.localhost/index.html", "none"), self.run_.requests)

    def test_dispatched_calls_are_answered(self):
        first = self.run_.first
        self.assertEqual(first["version"], {"ok": "0.1.0"})
        self.assertEqual(first["bundleType"], {"ok": "msi"})
        self.assertTrue(first["jsonEcho"])
        self.assertEqual(first["largeResult"], {"length": MEBIBYTE, "whole": True})

    def test_binary_bodies_cross_byte_for_byte(self):
        echoes = self.run_.first["binaryEchoes"]
        self.assertEqual(len(echoes), 8)
        for body, same in echoes.items():
            with self.subTest(body=body):
                self.assertIs(same, True)

    def test_window_events_reach_the_page(self):
        self.assertIn("ok", self.run_.first["listenResize"])
        self.assertIsNotNone(self.run_.resized)
        self.assertIn("ok", self.run_.first["holdClose"])
        self.assertIsNotNone(self.run_.close_requested)
        self.assertTrue(self.run_.alive_after_close_request)

    def test_the_page_hears_the_window_lose_and_regain_the_focus(self):
        # Handed back, the focus lands on the window itself: only the window's passing it on into
        # the engine makes the engine report it.
        self.assertIn("ok", self.run_.first["listenFocus"])
        self.assertIn("ok", self.run_.first["listenBlur"])
        until_lost, after_hand_back = self.run_.focus_changes
        self.assertEqual(until_lost[-1], FOCUS_LOST, until_lost)
        for report in until_lost[:-1]:
            self.assertEqual(report, FOCUS_GAINED, until_lost)
        self.assertEqual(after_hand_back, FOCUS_GAINED)

    def test_a_window_the_page_opens_is_taken_by_the_program_and_never_made(self):
        self.assertEqual(self.run_.first["openedWindow"], "not made")
        self.assertIn("new window about:blank handled 1", self.run_.engine)

    def test_a_cross_origin_frame_gets_no_bridge_and_no_key(self):
        frame = self.run_.frame
        self.assertIsNotNone(frame)
        self.assertEqual(frame["origin"], "null")
        # The engine's own script reached the frame, as document-creation scripts do.
        self.assertEqual(frame["engine"], "object")
        self.assertEqual((frame["internals"], frame["ipc"]), ("undefined", "undefined"))
        self.assertIsNone(self.run_.first["key"])
        self.assertNotIn('"__SHELL_INVOKE_KEY__":"', frame["texts"])

    def test_after_a_renderer_crash_and_the_reload_both_transports_answer(self):
        self.assertGreaterEqual(self.run_.renderers_killed, 1)
        self.assertIn("process failed, kind 1", self.run_.engine)
        after = self.run_.after_crash
        self.assertIsNotNone(after, "the page did not come back")
        self.assertEqual(after["load"], 2)
        self.assertNotEqual(after["documentId"], self.run_.first["documentId"])
        self.assertEqual(after["ipcCall"], [7, 8])
        self.assertEqual(after["postMessageCall"], {"ok": {"after": "reload"}})


class BrokenRequestBodiesInChromium(EngineRecordChecks, unittest.TestCase):
    """The local page again, with the engine's stream of every request body failing once it has
    given the body's bytes, as one whose source broke off does: no call runs on what was read."""

    @classmethod
    def setUpClass(cls):
        windows_build.prepare_wine_prefix()

        def drive(run, server, program, relay):
            run.first = run.report_of(program, "local")

        cls.run_ = ChromiumRun("quarvex_chromium_local.exe", PAGES / "remote", drive,
                               variables={"QUARVEX_CHROMIUM_BODY_READ_FAILURE": "8003001E"})

    def test_a_call_whose_body_fails_to_read_is_answered_with_the_failure(self):
        first = self.run_.first
        self.assertIsNotNone(first, self.run_.stderr)
        failure = {"error": "the request body could not be read: 0x8003001E"}
        self.assertEqual(first["version"], failure)
        self.assertEqual(first["jsonEcho"], failure)


class PseudoHostOnAnotherPort(EngineRecordChecks, unittest.TestCase):
    """The hosted page sends the window to the shell's pseudo-host on the port of the loopback
    server that serves it. The shell answers there itself, so that server's page never runs as
    the shell's own content, and the window still closes on request."""

    @classmethod
    def setUpClass(cls):
        windows_build.prepare_wine_prefix()

        def drive(run, server, program, relay):
            run.start = run.report_of(server, "start")
            address = f"http://quarvex.localhost:{run.port}/pseudo_host.html"
            run.shell_asked = program.wait_for_line(f"{ENGINE_PREFIX}request GET {address} ",
                                                    REPORT_TIMEOUT)
            run.served = list(server.requested_paths)

        cls.run_ = ChromiumRun("quarvex_chromium_remote.exe", PAGES / "pseudo_host", drive)

    def test_the_shell_answers_its_pseudo_host_on_the_servers_port(self):
        self.assertIsNotNone(self.run_.start, self.run_.stderr)
        self.assertTrue(self.run_.shell_asked, self.run_.stderr)
        self.assertNotIn("/pseudo_host.html", self.run_.served)


class NewWindowsInChromium(EngineRecordChecks, unittest.TestCase):
    """The hosted page follows a link to a new window and opens one with window.open at a
    relative address, both on its own server. The program handles both requests: window.open
    gives null, and neither address is ever fetched."""

    @classmethod
    def setUpClass(cls):
        windows_build.prepare_wine_prefix()

        def drive(run, server, program, relay):
            run.page = run.report_of(server, "new-window")
            run.decided = program.wait_for_line(f"{ENGINE_PREFIX}new window ", REPORT_TIMEOUT,
                                                count=2)
            run.server = server

        cls.run_ = ChromiumRun("quarvex_chromium_remote.exe", PAGES / "new_window", drive)

    def test_handled_windows_are_never_made_nor_fetched(self):
        self.assertIsNotNone(self.run_.page, self.run_.stderr)
        self.assertTrue(self.run_.decided, self.run_.stderr)
        self.assertEqual(self.run_.page["opened"], "null")
        served = self.run_.server.requested_paths
        self.assertNotIn("/opened.html", served)
        self.assertNotIn("/linked.html", served)

    def test_the_program_is_asked_with_the_resolved_addresses(self):
        origin = f"http://127.0.0.1:{self.run_.port}"
        asked = [line for line in self.run_.engine if line.startswith("new window ")]
        self.assertCountEqual(asked, [f"new window {origin}/opened.html handled 1",
                                      f"new window {origin}/linked.html handled 1"])


class ProfileOfTheEnvironment(unittest.TestCase):
    """The hosted page counts its visits in local storage and a cookie, the program is closed and
    started again. While the first one runs, a second program on the same user-data folder asks
    for another language."""

    @classmethod
    def setUpClass(cls):
        windows_build.prepare_wine_prefix()

        def first(run, server, program, relay):
            run.visit = run.report_of(server, "visits")
            other = ProgramOnChromium(PROGRAMS / "quarvex_chromium_remote.exe", relay,
                                      {"LC_ALL": "de_DE.UTF-8"})
            try:
                run.other_refused = other.wait_for_line(
                    f"{ENGINE_PREFIX}environment refused: 0x8007139f", REPORT_TIMEOUT)
            finally:
                other.stop()
                run.other_stderr = "\n".join(other.lines)

        def again(run, server, program, relay):
            run.visit = run.report_of(server, "visits")

        cls.first = ChromiumRun("quarvex_chromium_remote.exe", PAGES / "storage", first)
        cls.again = ChromiumRun("quarvex_chromium_remote.exe", PAGES / "storage", again)

    def test_local_storage_and_cookies_survive_a_restart(self):
        for run in (self.first, self.again):
            self.assertIsNotNone(run.visit, run.stderr)
            self.assertEqual(run.exit_code, 0, run.stderr)
        self.assertEqual(self.again.visit["stored"], self.first.visit["stored"] + 1)
        self.assertEqual(self.again.visit["cookie"], self.first.visit["cookie"] + 1)

    def test_another_language_on_a_folder_in_use_fails_with_invalid_state(self):
        self.assertTrue(self.first.other_refused, self.first.other_stderr)


class WorkerRequestsInChromium(unittest.TestCase):
    """The hosted page, a service worker and a shared worker each fetch an address of the shell's
    pseudo-host: on a runtime whose filter takes source kinds the program asks for all three; on
    an older one its filter sees the document's request only, and the workers' go to the
    network."""

    SOURCES = {"document": "document", "serviceWorker": "service-worker",
               "sharedWorker": "shared-worker"}

    @classmethod
    def setUpClass(cls):
        windows_build.prepare_wine_prefix()

        def drive(run, server, program, relay):
            run.page = run.report_of(server, "workers")

        cls.runs = {
            runtime: ChromiumRun("quarvex_chromium_remote.exe", PAGES / "workers", drive,
                                 variables=variables)
            for runtime, variables in (("current", {}),
                                       ("older", {"CHROMIUM_ENGINE_WITHOUT_SOURCE_KINDS": "1"}))
        }

    def test_the_program_sees_the_requests_of_the_kinds_its_filter_names(self):
        raised_on = {"current": set(self.SOURCES), "older": {"document"}}
        for runtime, run in self.runs.items():
            with self.subTest(runtime=runtime):
                self.assertIsNotNone(run.page, run.stderr)
                raised = {source for source, name in self.SOURCES.items()
                          if any(address == f"http://quarvex.localhost/from-{name}"
                                 for _, address, _ in run.requests)}
                self.assertEqual(raised, raised_on[runtime], run.stderr)
                self.assertEqual(run.exit_code, 0, run.stderr)


if __name__ == "__main__":
    unittest.main()
