"""Event deliveries belong to the document that listened: a page listens, has the shell emit to it
many times and leaves while the deliveries are on their way; the next document, which defines the
listeners object itself, must receive none of them."""

import os
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))

from page_server import PageServer  # noqa: E402
from program import Program  # noqa: E402
from x11_windows import Display  # noqa: E402

DOCUMENTS_PROGRAM = os.environ.get("QUARVEX_E2E_DOCUMENTS_PROGRAM", "")
PORT = int(os.environ.get("QUARVEX_E2E_PORT", "0"))
DOCUMENT_PAGE_DIR = pathlib.Path(__file__).parent / "document_page"
REPORT_TIMEOUT = 60


@unittest.skipUnless(DOCUMENTS_PROGRAM and PORT and os.environ.get("DISPLAY"),
                     "needs the end-to-end program and a display")
class DeliveriesOfADocumentThatLeft(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        display = Display()
        try:
            with tempfile.TemporaryDirectory() as data_home, \
                    PageServer(PORT, DOCUMENT_PAGE_DIR) as server, \
                    Program(DOCUMENTS_PROGRAM, data_home) as program:
                cls.listening = server.report_of("listening", REPORT_TIMEOUT)["listening"]
                cls.next = server.report_of("next", REPORT_TIMEOUT)
                for window in display.windows_of(program.process.pid):
                    display.ask_to_close(window)
                cls.exit_code = program.wait(timeout=30)
        finally:
            display.close()

    def test_the_page_listened(self):
        self.assertIn("ok", self.listening)

    def test_the_next_document_receives_none_of_them(self):
        self.assertTrue(self.next["answered"])
        self.assertEqual(self.next["received"], [])

    def test_the_shell_closes_with_zero(self):
        self.assertEqual(self.exit_code, 0)


if __name__ == "__main__":
    unittest.main()
