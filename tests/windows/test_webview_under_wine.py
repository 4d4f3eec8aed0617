"""The program under Wine with Microsoft's real loader and a stand-in engine: the loader is
pointed at a test-only runtime folder holding the stand-in (tests/windows/standin_engine), which
writes every call it receives to standard error ("engine: ...") and plays a page: navigations,
requests to the ipc and local origins, a web message, a renderer crash, a new window, focus,
fullscreen, a DPI change and finally the page closing its window (see run_tests.sh for the prefix
and the display). The stand-in is strict where Microsoft's reference is: it raises events and
completions later, never inside the call; document-creation scripts are in place only once their
completion has run; a deferral completed without a response sends the request to the network.
What the real engine would refuse or do otherwise it writes as "engine: fault: ...".
"""

import getpass
import json
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import threading
import unittest

import windows_build

FRAME_SCRIPTS = windows_build.REPO_ROOT / "tests" / "windows" / "frame_scripts.mjs"
PLAY_TIMEOUT = 90
ENGINE_PREFIX = "engine: "
REMOTE_ORIGIN = "https://editor.quarvex.com"
ARGUMENTS = ("--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
             "--autoplay-policy=no-user-gesture-required")
RESIZED_CLIENT = (640, 480)
CROSS_ORIGIN = {"Access-Control-Allow-Origin": "*",
                "Access-Control-Expose-Headers": "Shell-Response"}
ALL_SOURCE_KINDS = "0xffffffff"
AWAITING_RESIZE = "waiting for the window to be resized"


def setUpModule():
    windows_build.prepare_wine_prefix()


def probe(*arguments):
    result = subprocess.run(["wine", str(windows_build.PROBE), *arguments], capture_output=True,
                            text=True, timeout=120)
    return result.stdout


class StandInRun:
    """One run of the program until the page has played, a resize by another program and a close
    as a user would; keeps the engine's record, the rest of standard error and the exit code."""

    def __init__(self, program=windows_build.PROGRAM, **variables):
        with windows_build.runtime_folder(windows_build.STANDIN_RUNTIME):
            self._run(program, variables)

    def _run(self, executable, variables):
        # The stand-in keeps the document-creation scripts here.
        self.script_folder = tempfile.mkdtemp(dir=windows_build.BUILD_DIR)
        environment = {**os.environ, **variables,
                       "STANDIN_SCRIPT_FOLDER": windows_build.windows_path(self.script_folder)}
        program = subprocess.Popen(["wine", str(executable)], stderr=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, text=True, encoding="utf-8",
                                   errors="replace", env=environment)
        self.lines = []
        self.lines_before_resize = 0
        awaiting_resize = threading.Event()
        played = threading.Event()
        reader = threading.Thread(target=self._read,
                                  args=(program.stderr, awaiting_resize, played))
        reader.start()
        try:
            if awaiting_resize.wait(PLAY_TIMEOUT):
                self.lines_before_resize = len(self.lines)
                probe("resize-shell-window", *map(str, RESIZED_CLIENT))
            self.played = played.wait(PLAY_TIMEOUT)
            if self.played:
                self.window_after_play = probe("shell-window")
                probe("close-shell-window")
            self.exit_code = program.wait(timeout=60)
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
            reader.join()
            program.stderr.close()

    def _read(self, stream, awaiting_resize, played):
        for line in stream:
            self.lines.append(line.rstrip("\n"))
            if line.startswith(ENGINE_PREFIX + AWAITING_RESIZE):
                awaiting_resize.set()
            if line.startswith(ENGINE_PREFIX + "page played"):
                played.set()

    def engine(self, start=0):
        return [line[len(ENGINE_PREFIX):] for line in self.lines[start:]
                if line.startswith(ENGINE_PREFIX)]

    def responses(self):
        """Each answered request: (status, headers, body text) by label."""
        found = {}
        for line in self.engine():
            match = re.fullmatch(r"response (\S+) (\d+) \[(.*)\] (.*)", line)
            if match:
                label, status, headers, body = match.groups()
                fields = dict(field.split(": ", 1) for field in headers.split(" | ") if field)
                found[label] = (int(status), fields, body)
        return found

    def bounds(self, start=0):
        return [line.removeprefix("controller bounds ") for line in self.engine(start)
                if line.startswith("controller bounds ")]


class StandInEngineTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.run_ = StandInRun()
        cls.addClassCleanup(shutil.rmtree, cls.run_.script_folder)
        cls.log = diagnostics_log()

    def setUp(self):
        self.assertTrue(self.run_.played, "\n".join(self.run_.lines))

    def test_environment_and_controller_are_made_as_the_window_asks(self):
        local_data = rf"C:\users\{getpass.getuser()}\AppData\Local"
        engine = self.run_.engine()
        self.assertEqual(engine[:7], [
            rf"environment user data folder {local_data}\com.quarvex.editor",
            f"environment browser arguments {ARGUMENTS}",
            "environment language en-US",
            "environment browser extensions 0",
            "environment created",
            "create controller in SHELL_WEBVIEW, in private 0",
            "controller created",
        ])

    def test_settings_are_applied_before_the_first_navigation(self):
        engine = self.run_.engine()
        first_navigation = engine.index(f"navigate {REMOTE_ORIGIN}/")
        settings = [line for line in engine[:first_navigation]
                    if line.startswith(("setting ", "profile ", "controller background"))]
        self.assertEqual(settings, [
            "profile preferred color scheme 1",
            "setting IsStatusBarEnabled 0",
            "setting AreDefaultContextMenusEnabled 1",
            "setting IsZoomControlEnabled 0",
            "setting AreDevToolsEnabled 0",
            "setting IsScriptEnabled 1",
            "setting IsPinchZoomEnabled 0",
            "setting IsSwipeNavigationEnabled 0",
            "setting IsNonClientRegionSupportEnabled 1",
        ])

    def test_bridge_is_installed_before_the_first_navigation(self):
        engine = self.run_.engine()
        first_navigation = engine.index(f"navigate {REMOTE_ORIGIN}/")
        scripts = [index for index, line in enumerate(engine)
                   if line.startswith("document script of ")]
        self.assertTrue(scripts)
        self.assertLess(scripts[-1], first_navigation)
        filters = [line for line in engine[:first_navigation]
                   if line.startswith("web resource filter ")]
        # Requests of service and shared workers too, which the old filter misses.
        # Every scheme, user info and port of the shell's hosts.
        self.assertEqual(filters, [
            f"web resource filter {address} context 0 source kinds {ALL_SOURCE_KINDS}"
            for address in ("*://*ipc.localhost*", "*://*quarvex.localhost*")])

    def test_the_bridge_is_in_the_main_frame_only(self):
        # The engine runs the document scripts in every frame, embedded pages of other origins
        # included: they must get neither the invoke key nor the globals.
        def globals_of(frame):
            result = subprocess.run(
                ["node", str(FRAME_SCRIPTS), self.run_.script_folder, frame],
                capture_output=True, text=True, timeout=60, check=True)
            return json.loads(result.stdout)

        self.assertEqual(globals_of("main"), ["isShell", "__SHELL_INTERNALS__", "ipc"])
        self.assertEqual(globals_of("child"), [])

    def test_every_document_begins_with_the_bridge_and_the_engine_saw_no_fault(self):
        faults = [line for line in self.run_.engine() if line.startswith("fault: ")]
        self.assertEqual(faults, [])

    def test_ipc_requests_get_the_cores_answers(self):
        json = {**CROSS_ORIGIN, "Content-Type": "application/json"}
        text = {**CROSS_ORIGIN, "Content-Type": "text/plain"}
        cases = {
            # The hosted editor is a remote origin: the permission set refuses it the command.
            "remote-ipc": (200, {**json, "Shell-Response": "error"},
                           '"Command plugin:app|version not allowed by ACL"'),
            "get": (405, text, "only POST and OPTIONS are allowed"),
            "missing-key": (500, text, "missing Shell-Invoke-Key header"),
            "bad-callback": (500, text, "Shell-Callback header value must be a numeric string"),
            # Cached by the engine for as long as it allows, so that a call costs one round trip.
            "preflight": (200, {**CROSS_ORIGIN, "Access-Control-Allow-Headers": "*",
                                "Access-Control-Max-Age": "7200"}, ""),
            # Nothing else tells the page's origin: refused, rather than guessed.
            "no-origin": (500, text, "missing Origin header"),
            # Not taken as an empty body, which would run the command with no arguments.
            "no-content": (500, text, "the web engine supplied no request body"),
            # The shell's own content is allowed it; the key came from the document scripts.
            "local-ipc": (200, {**json, "Shell-Response": "ok"}, '"0.1.0"'),
            "local-bundle-type": (200, {**json, "Shell-Response": "ok"}, '"msi"'),
            # Bodies as the engine's stream gives them: whole, or the call fails.
            "body-in-chunks": (200, {**json, "Shell-Response": "ok"}, '"0.1.0"'),
            "body-ends-short": (200, {**json, "Shell-Response": "ok"}, '"0.1.0"'),
            "body-ends-empty": (200, {**json, "Shell-Response": "ok"}, '"0.1.0"'),
            "body-read-fails": (500, text, "the request body could not be read: 0x8003001E"),
            "body-read-pending": (500, text, "the request body could not be read: 0x8000000A"),
            # Run after the request's event: the engine saw no call inside it (no fault).
            "local-maximize": (200, {**json, "Shell-Response": "ok"}, "null"),
            "local-restore": (200, {**json, "Shell-Response": "ok"}, "null"),
            # The engine made a new renderer; the next document has the bridge again.
            "after-crash-ipc": (200, {**json, "Shell-Response": "ok"}, '"0.1.0"'),
            # The product embeds no assets.
            "local-document": (404, {"Content-Type": "text/plain"},
                               "asset not found: /index.html"),
            # The shell's hosts on any port, and what engines leave unencoded in a path.
            "unencoded-ipc": (200, {**json, "Shell-Response": "error"},
                              '"Command plugin:app|version not allowed by ACL"'),
            "other-port-ipc": (200, {**json, "Shell-Response": "error"},
                               '"Command plugin:app|version not allowed by ACL"'),
            "other-port-local": (404, {"Content-Type": "text/plain"}, "asset not found: /"),
            # Let through by the filters, read by nothing: answered, not sent on.
            "malformed-ipc": (400, text, "the request address is not a valid URL"),
            "no-deferral": (500, text, "the web engine gave no deferral for the request"),
            "no-request": (500, text, "the web engine did not hand the request over"),
            "no-uri": (500, text, "the web engine did not hand the request over"),
        }
        responses = self.run_.responses()
        for label, expected in cases.items():
            with self.subTest(request=label):
                self.assertEqual(responses.get(label), expected)

    def test_other_addresses_pass_on_to_the_network(self):
        engine = self.run_.engine()
        for label in ("remote-script", "lookalike-host", "lookalike-user"):
            with self.subTest(request=label):
                self.assertIn(f"request {label} passed on", engine)

    def test_a_wrong_key_call_is_ended_at_once_with_a_response_that_grants_nothing(self):
        # Neither passed on to the network nor kept open with its body until the web view closes:
        # without an access-control header the page's fetch fails.
        self.assertEqual(self.run_.responses().get("wrong-key"), (403, {}, ""))
        self.assertNotIn("request wrong-key held until close", self.run_.engine())

    def test_web_message_is_answered_only_in_the_document_that_posted_it(self):
        # Posted by the hosted editor, whose address decides, so each command is refused; the
        # stand-in runs an answer's script only in the document holding the token it is bound to.
        refusal = '"Command plugin:app|version not allowed by ACL")'
        replies = [line for line in self.run_.engine()
                   if line.startswith(("execute script ", "reply for another document "))
                   and "runCallback(" in line]
        self.assertEqual(replies, [
            f"execute script window.__SHELL_INTERNALS__.runCallback(22, {refusal}",
            # Posted with a token of no document.
            "reply for another document did nothing: "
            f"window.__SHELL_INTERNALS__.runCallback(42, {refusal}",
            # Posted in the task that navigated: answered once the local page was shown.
            "reply for another document did nothing: "
            f"window.__SHELL_INTERNALS__.runCallback(52, {refusal}",
        ])

    def test_an_event_emitted_as_its_page_leaves_is_not_delivered_to_the_next_document(self):
        # Emitted in the task that navigated: the shell delivers it while the next document is
        # shown, and the stand-in runs it only in the document that listened.
        record = "\n".join(self.run_.lines)
        delivery = (r"(execute script|reply for another document did nothing:) \(function \(\) \{"
                    r"\n\s*const deliver = window\.__internal_unstable_listeners_function_id__;"
                    r"[^}]*payload: \"for the page that left\"")
        self.assertEqual([found.group(1) for found in re.finditer(delivery, record)],
                         ["reply for another document did nothing:"])

    def test_a_message_without_a_document_token_is_dropped(self):
        self.assertNotIn("runCallback(32,", "\n".join(self.run_.engine()))
        self.assertIn("post-message dropped: it carries no document token", self.run_.lines)

    def test_the_diagnostics_log_has_the_bridges_lines_but_not_the_invoke_key(self):
        self.assertIn("bridge request dropped: its invoke key did not match", self.log)
        self.assertIn("post-message dropped: it carries no document token", self.log)
        scripts = "".join(path.read_text() for path in
                          pathlib.Path(self.run_.script_folder).glob("*.js"))
        key = re.search(r'const invokeKey = "([^"]+)"', scripts).group(1)
        self.assertNotIn(key, self.log)

    def test_page_actions(self):
        engine = self.run_.engine()
        self.assertIn(f"navigation to {REMOTE_ORIGIN}/ cancelled 0", engine)
        self.assertIn("navigation to http://quarvex.localhost/index.html cancelled 0", engine)
        self.assertIn("new window handled 1", engine)
        # Handled before the address is asked for, so that no failure lets the engine open one.
        self.assertIn("new window without an address handled 1", engine)
        self.assertIn("controller allow external drop 0", engine)
        self.assertIn("host window destroyed", engine)
        # The page took only its host window with it: the window stays until the user closes it.
        self.assertIn("client: {}x{}".format(*RESIZED_CLIENT), self.run_.window_after_play)

    def test_engine_windows_hold_the_drop_target_while_they_exist(self):
        # The stand-in replaces its window as after a process change, and destroys it on Close;
        # a window destroyed with a target still registered is a fault (see the test above).
        engine = self.run_.engine()
        self.assertIn("engine window takes drops 1", engine)
        self.assertIn("replaced engine window takes drops 1", engine)

    def test_web_view_is_shown_and_focused_and_follows_the_window(self):
        engine = self.run_.engine()
        self.assertIn("controller visible 1", engine)
        self.assertIn("controller move focus 0", engine)
        self.assertEqual(self.run_.bounds()[0], "0,0,800,600")
        resized = self.run_.bounds(self.run_.lines_before_resize)
        self.assertEqual(resized[0], "0,0,{},{}".format(*RESIZED_CLIENT))

    def test_dpi_changes_keep_the_logical_size_at_the_suggested_place(self):
        # The window's 640 x 480 logical pixels at each scale, whatever the frame's rounding.
        steps = ((96, 144, 960, 720), (144, 96, 640, 480), (96, 120, 800, 600),
                 (120, 168, 1120, 840), (168, 120, 800, 600), (120, 96, 640, 480))
        engine = self.run_.engine()
        self.assertEqual([line for line in engine if line.startswith("dpi ")], [
            f"dpi {old} to {new}: client {width}x{height}, off the suggested place by 0,0"
            for old, new, width, height in steps])
        # The web view follows: the user's resize, then each scale.
        self.assertEqual(self.run_.bounds(self.run_.lines_before_resize),
                         ["0,0,{},{}".format(*RESIZED_CLIENT)] +
                         [f"0,0,{width},{height}" for _, _, width, height in steps])
        first_change = next(at for at, line in enumerate(engine) if line.startswith("dpi "))
        self.assertIn("controller parent moved", engine[first_change:])

    def test_fullscreen_element_takes_the_window_to_fullscreen_and_back(self):
        engine = self.run_.engine()
        during = engine[engine.index("new window handled 1"):engine.index(AWAITING_RESIZE)]
        bounds = [line for line in during if line.startswith("controller bounds ")]
        # The virtual display's whole screen, then the window's client area again.
        self.assertEqual(bounds, ["controller bounds 0,0,1280,1024",
                                  "controller bounds 0,0,800,600"])

    def test_the_page_closing_closes_the_controller_before_its_host_window(self):
        engine = self.run_.engine()
        self.assertEqual(engine.count("controller close"), 1)
        self.assertLess(engine.index("controller close"), engine.index("host window destroyed"))

    def test_closing_the_window_afterwards_exits_with_zero(self):
        self.assertEqual(self.run_.exit_code, 0, "\n".join(self.run_.lines))



def run_with_standin(timeout=120, **variables):
    """The program on the stand-in, played as `variables` say, until it ends by itself."""
    environment = {**os.environ, **variables}
    with windows_build.runtime_folder(windows_build.STANDIN_RUNTIME):
        return subprocess.run(["wine", str(windows_build.PROGRAM)], env=environment,
                              capture_output=True, text=True, timeout=timeout)


def diagnostics_log(previous=False):
    folder = (pathlib.Path(os.environ["WINEPREFIX"]) / "drive_c" / "users" / getpass.getuser() /
              "AppData" / "Local" / "com.quarvex.editor")
    name = "diagnostics.previous.log" if previous else "diagnostics.log"
    return (folder / name).read_text(encoding="utf-8", errors="replace")


class EngineStartTest(unittest.TestCase):
    """An engine whose start fails or never finishes ends the program with 101 and a report that
    says what happened, rather than leaving a blank window open."""

    CASES = {
        # Another instance's engine holds the user-data folder with other options.
        "returns-0x8007139F": "0x8007139F: the user data folder is in use by the engine of "
                              "another instance started with other options",
        "returns-0x80070005": "0x80070005: the user data folder cannot be written",
        # Failed through the completion: the loader, finding no other runtime to try, answers
        # ERROR_FILE_NOT_FOUND in its place.
        "0x8007139F": "0x80070002: no web view runtime could be started",
        "never-environment": "the web engine did not finish creating its environment within 30 s",
        "never-controller": "the web engine did not finish creating the web view within 30 s",
    }

    def test_each_failed_or_stuck_start_ends_the_program_with_its_report(self):
        # A program without a console: the report is also in the user's data folder, where the
        # previous run's stays beside it.
        previous = None
        for play, report in self.CASES.items():
            with self.subTest(play=play):
                program = run_with_standin(STANDIN_START=play)
                self.assertEqual(program.returncode, 101, program.stderr)
                self.assertIn(report, program.stderr)
                self.assertNotIn("engine: controller visible", program.stderr)
                self.assertIn(report, diagnostics_log())
                if previous:
                    self.assertIn(previous, diagnostics_log(previous=True))
                previous = report


class BrowserProcessExitTest(unittest.TestCase):
    """The browser process exits: the web view is made again in the same window, with everything
    the first one had; when it exits again soon after, the program gives up with its report."""

    # What a new engine must be given again, by the beginning of its record lines.
    GIVEN = ("environment ", "create controller ", "profile ", "setting ", "controller background",
             "web resource filter ", "navigate ", "controller visible ", "controller allow ")

    @classmethod
    def setUpClass(cls):
        cls.program = run_with_standin(STANDIN_BROWSER_EXITS="1")
        cls.engine = [line[len(ENGINE_PREFIX):] for line in cls.program.stderr.splitlines()
                      if line.startswith(ENGINE_PREFIX)]

    def given(self, lines):
        return sorted(line for line in lines if line.startswith(self.GIVEN))

    def test_the_second_engine_gets_what_the_first_had_in_the_same_host(self):
        self.assertEqual(self.engine.count("browser process exits"), 2, self.program.stderr)
        restart = self.engine.index("engine started again")
        first, second = self.engine[:restart], self.engine[restart:]
        self.assertEqual(self.given(second), self.given(first))
        self.assertIn("controller host kept", second)
        self.assertTrue(any(line.startswith("controller bounds 0,0,800,600") for line in second))
        self.assertTrue([line for line in second if line.startswith("document script of ")])

    def test_the_new_pages_calls_are_answered_and_nothing_of_the_old_engine_is_held(self):
        responses = [line for line in self.engine if line.startswith("response start-")]
        self.assertEqual([line.split(" ")[1:3] for line in responses],
                         [["start-1-ipc", "200"], ["start-2-ipc", "200"]])
        self.assertEqual([line for line in self.engine if line.startswith("fault: ")], [])

    def test_a_second_exit_soon_after_ends_the_program_with_its_report(self):
        self.assertEqual(self.program.returncode, 101, self.program.stderr)
        self.assertIn("the web engine's browser process exited again soon after the web view was "
                      "created again", self.program.stderr)


class OlderRuntimeTest(unittest.TestCase):
    """A runtime without ICoreWebView2_22 cannot be asked for the requests of service and shared
    workers, so a call the page's service worker forwarded would reach this machine's network
    unseen. The bridge's calls then travel as posted messages: the document's fetch refuses every
    request that carries the invoke key, before the bridge takes fetch."""

    @classmethod
    def setUpClass(cls):
        cls.run_ = StandInRun(STANDIN_WITHOUT_SOURCE_KINDS="1")
        cls.addClassCleanup(shutil.rmtree, cls.run_.script_folder)

    def test_the_old_filter_is_used_and_the_key_is_kept_out_of_fetch_first(self):
        self.assertTrue(self.run_.played, "\n".join(self.run_.lines))
        engine = self.run_.engine()
        filters = [line for line in engine if line.startswith("web resource filter ")]
        self.assertEqual(filters, [f"web resource filter {address} context 0"
                                   for address in ("*://*ipc.localhost*", "*://*quarvex.localhost*")])
        first_script = (pathlib.Path(self.run_.script_folder) / "000.js").read_text()
        self.assertIn("this web engine cannot keep the ipc protocol local", first_script)
        self.assertIn("if (window === window.top)", first_script)
        self.assertEqual([line for line in engine if line.startswith("fault: ")], [])
        self.assertEqual(self.run_.exit_code, 0)


class RefusedNavigationTest(unittest.TestCase):
    """An engine that refuses the first navigation fails the window's set-up with its code,
    rather than leaving an empty window open."""

    def test_a_refused_navigation_ends_the_program_with_the_engines_code(self):
        program = run_with_standin(STANDIN_REFUSE_NAVIGATION="1")
        self.assertNotEqual(program.returncode, 0, program.stderr)
        self.assertIn("0x80070057", program.stderr)
        self.assertNotIn("engine: controller visible", program.stderr)


if __name__ == "__main__":
    unittest.main()
