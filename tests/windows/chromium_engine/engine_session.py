"""Chromium as the web engine of a Windows program under Wine: the relay with its headless browser,
the loader's policy that points the program at the engine library's runtime folder, and the
program itself. Run as a script (through run.sh) it runs one program until it ends and returns its
exit code; the tests use the pieces."""

import os
import pathlib
import queue
import re
import signal
import subprocess
import sys
import threading

HERE = pathlib.Path(__file__).resolve().parent
RELAY = HERE / "relay.mjs"
CHROMIUM = "/usr/lib/chromium/chromium"
# The loader under Wine 8 ignores WEBVIEW2_BROWSER_EXECUTABLE_FOLDER but honours the policy, which
# names the folder per executable, machine-wide.
POLICY_KEY = r"HKLM\Software\Policies\Microsoft\Edge\WebView2\BrowserExecutableFolder"
START_TIMEOUT = 60
# The relay closes each browser within ten seconds.
STOP_TIMEOUT = 30
RELAY_VARIABLE = "QUARVEX_CHROMIUM_RELAY"


def runtime_folder(build_dir):
    return pathlib.Path(build_dir) / "tests" / "windows" / "chromium_engine" / "runtime"


def windows_path(path):
    return "Z:" + str(path).replace("/", "\\")


def wine_reg(*arguments):
    subprocess.run(["wine", "reg", *arguments], check=True, capture_output=True, timeout=120)


class Relay:
    """The relay in a session of its own; it starts a Chromium for each engine environment, on
    the environment's user-data folder. Leaving asks it to close its browsers, so that what the
    pages stored stays, and then kills everything in the session."""

    def __enter__(self):
        self.process = subprocess.Popen(
            ["node", str(RELAY), CHROMIUM], stdout=subprocess.PIPE, text=True,
            start_new_session=True)
        try:
            self.address = f"127.0.0.1:{self._port()}"
        except BaseException:
            self.__exit__()
            raise
        return self

    def _port(self):
        first_line = queue.Queue()
        threading.Thread(target=lambda: first_line.put(self.process.stdout.readline()),
                         daemon=True).start()
        try:
            line = first_line.get(timeout=START_TIMEOUT)
        except queue.Empty:
            raise RuntimeError("the relay did not start") from None
        match = re.fullmatch(r"relay listening on (\d+)\n", line)
        if not match:
            raise RuntimeError(f"the relay did not start: {line!r}")
        return int(match.group(1))

    def __exit__(self, *_):
        self.process.terminate()
        try:
            self.process.wait(timeout=STOP_TIMEOUT)
        except subprocess.TimeoutExpired:
            pass
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        self.process.stdout.close()

    def kill_renderers(self):
        """Kills Chromium's renderer processes; returns how many there were."""
        killed = 0
        for entry in pathlib.Path("/proc").iterdir():
            if not entry.name.isdigit():
                continue
            try:
                # Chromium's zygote rewrites its children's command lines into one string.
                command = (entry / "cmdline").read_bytes()
                if b"--type=renderer" in command and self._descends_from_relay(int(entry.name)):
                    os.kill(int(entry.name), signal.SIGKILL)
                    killed += 1
            except OSError:
                continue
        return killed

    def _descends_from_relay(self, pid):
        while pid > 1:
            status = pathlib.Path(f"/proc/{pid}/status").read_text()
            pid = int(re.search(r"^PPid:\s*(\d+)", status, re.MULTILINE).group(1))
            if pid == self.process.pid:
                return True
        return False


class EnginePolicy:
    """Points the loader of `program_name` at the engine library's runtime folder."""

    def __init__(self, program_name, build_dir):
        self._name = program_name
        self._folder = runtime_folder(build_dir)

    def __enter__(self):
        wine_reg("add", POLICY_KEY, "/v", self._name, "/d", windows_path(self._folder), "/f")
        return self

    def __exit__(self, *_):
        wine_reg("delete", POLICY_KEY, "/v", self._name, "/f")


def run(program, arguments, build_dir):
    """Runs `program` under Wine on Chromium until it ends; returns its exit code."""
    with Relay() as relay, EnginePolicy(pathlib.Path(program).name, build_dir):
        environment = dict(os.environ, **{RELAY_VARIABLE: relay.address})
        with subprocess.Popen(["wine", str(program), *arguments], env=environment) as process:
            try:
                return process.wait()
            finally:
                if process.poll() is None:
                    process.kill()


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: run.sh path/to/quarvex.exe [arguments]")
    # A stop from outside still takes Chromium and the policy down.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    build_dir = os.environ["QUARVEX_WINDOWS_BUILD"]
    sys.path.insert(0, str(HERE.parent))
    import windows_build  # noqa: E402  (needs WINEPREFIX, set by run.sh)

    windows_build.prepare_wine_prefix()
    sys.exit(run(sys.argv[1], sys.argv[2:], build_dir))


if __name__ == "__main__":
    main()
