"""Runs the program under test with data folders of its own, and never leaves it behind."""

import os
import signal
import subprocess
import sys
import tempfile
import time

# Enough of the program's standard error to show how it ended, without its whole run.
_STDERR_TAIL = 4000


def wait_until(condition, timeout):
    """Polls `condition` until it holds or `timeout` seconds have passed; says whether it held."""
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def session_processes(session):
    """The ids of the running processes of the session `session`."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read()
        except OSError:
            continue
        after_name = fields[fields.rindex(")") + 2:].split()
        if after_name[0] != "Z" and int(after_name[3]) == session:
            found.append(int(entry))
    return found


class Program:
    def __init__(self, path, data_home, arguments=()):
        self._command = [path, *arguments]
        self._data_home = data_home
        self._stderr = tempfile.TemporaryFile()
        self.process = None

    def __enter__(self):
        env = dict(os.environ, XDG_DATA_HOME=self._data_home,
                   XDG_CACHE_HOME=os.path.join(self._data_home, "cache"))
        # A session of its own, so that the engine's helper processes go with it.
        self.process = subprocess.Popen(self._command, env=env, stdout=subprocess.DEVNULL,
                                        stderr=self._stderr, start_new_session=True)
        return self

    def __exit__(self, failure, *_):
        if failure is not None:
            self._tell_state()
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        self._stderr.close()

    def _tell_state(self):
        """For a test that failed while the program ran: whether it was still running, and how its
        standard error ends. A report that never came reads differently when the program died."""
        code = self.process.poll()
        state = "was still running" if code is None else f"had ended with exit code {code}"
        sys.stderr.write(f"\n{self._command[0]} {state}; its standard error ends with:\n"
                         f"{self.stderr()[-_STDERR_TAIL:]}\n")

    def wait(self, timeout):
        return self.process.wait(timeout=timeout)

    def wait_for_helpers(self, timeout):
        """Waits until the engine's helper processes, left to end on their own as after a user's
        run, have ended; says whether they did."""
        return wait_until(lambda: not session_processes(self.process.pid), timeout)

    def wait_for_stderr(self, text, timeout):
        """Waits until the program has written `text` to standard error; says whether it did."""
        return wait_until(lambda: text in self.stderr(), timeout)

    def stderr(self):
        # The program writes at the offset it shares with this file: reading leaves it alone.
        descriptor = self._stderr.fileno()
        text = os.pread(descriptor, os.fstat(descriptor).st_size, 0)
        return text.decode("utf-8", "replace")
