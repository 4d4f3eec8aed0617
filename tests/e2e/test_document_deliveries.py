"""What the shell evaluates for a document reaches no other: a page leaves for the next page of
its origin and, once the shell has allowed that, sends calls that the shell answers with an error
line into the page. The test holds the shell still while they are sent and lets the next document
come, so that the shell answers them while the next document is being shown, before it hears of
the change; the next document, which takes the console's error lines first thing, must receive
none of them."""

import os
import queue
import signal
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))

from page_server import PageServer  # noqa: E402
from program import Program  # noqa: E402
from x11_windows import Display  # noqa: E402

PROGRAM = os.environ.get("QUARVEX_E2E_PROGRAM", "")
PORT = int(os.environ.get("QUARVEX_E2E_PORT", "0"))
DOCUMENT_PAGE_DIR = os.path.join(os.path.dirname(__file__), "document_page")
REPORT_TIMEOUT = 60
# Seconds without a report after which the page process is taken to wait on the held shell.
QUIET_PAGE_PROCESS = 2


class HeldStill:
    """The shell's own process stopped, its page process running on: what reaches the shell
    meanwhile waits, in order, until it resumes."""

    def __init__(self, process):
        self._process = process

    def __enter__(self):
        os.kill(self._process.pid, signal.SIGSTOP)

    def __exit__(self, *_):
        os.kill(self._process.pid, signal.SIGCONT)


def await_records_behind_the_answer(server):
    """Waits until the page has sent three more batches of records, the next document has begun,
    or the page process has gone quiet because it waits on the shell. The page process takes the
    next document's answer between two of its tasks and then asks the shell about it, or tells it
    of the next document: the records of later tasks reach the shell behind that."""
    while not server.reports.empty():
        server.passed_over.append(server.reports.get())
    batches = 0
    while batches < 3:
        try:
            report = server.next_report(QUIET_PAGE_PROCESS)
        except queue.Empty:
            return
        if report["page"] == "begun":
            return
        batches += report["page"] == "batch"


@unittest.skipUnless(PROGRAM and PORT and os.environ.get("DISPLAY"),
                     "needs the end-to-end program and a display")
class AnswersForADocumentThatLeft(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        display = Display()
        try:
            with tempfile.TemporaryDirectory() as data_home, \
                    PageServer(PORT, DOCUMENT_PAGE_DIR) as server:
                release_next = server.hold("/next.html")
                with Program(PROGRAM, data_home) as program:
                    # The shell has allowed the navigation; the next document waits for the test.
                    server.report_of("held", REPORT_TIMEOUT)
                    with HeldStill(program.process):
                        release_next.set()
                        await_records_behind_the_answer(server)
                    cls.next = server.report_of("next", REPORT_TIMEOUT)
                    for window in display.windows_of(program.process.pid):
                        display.ask_to_close(window)
                    cls.exit_code = program.wait(timeout=30)
        finally:
            display.close()

    def test_the_next_document_receives_none_of_the_answers(self):
        self.assertTrue(self.next["answered"])
        self.assertEqual(self.next["errorLines"], [])

    def test_the_shell_closes_with_zero(self):
        self.assertEqual(self.exit_code, 0)


if __name__ == "__main__":
    unittest.main()
