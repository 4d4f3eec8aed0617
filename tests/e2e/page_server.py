"""A loopback server for a test page: serves its folder and collects what it reports."""

import http.server
import json
import pathlib
import queue
import threading
import time

_PAGE_DIR = pathlib.Path(__file__).parent / "page"
# Shared by every test page.
_PAGE_TOOLS = pathlib.Path(__file__).parent / "page_tools.js"
# Blocks fetches to the shell's custom scheme, so the bridge must use the message channel.
_CSP_PAGE_POLICY = "default-src 'self'"
# How long a page waits at most for the test to let it go on.
_RESUME_TIMEOUT = 60
_MEDIA_TYPES = {".html": "text/html", ".js": "text/javascript", ".txt": "text/plain"}


class PageServer:
    def __init__(self, port, page_dir=_PAGE_DIR, index="index.html", policy=_CSP_PAGE_POLICY):
        self.page_dir = pathlib.Path(page_dir)
        self.index = index
        self.policy = policy
        self.reports = queue.Queue()
        self.requested_paths = []
        self.passed_over = []
        # A page that fetches /resume waits for the test to set it.
        self.resume = threading.Event()
        # Paths whose answers wait for the test (see hold).
        self._held = {}
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", port), self._handler())
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *_):
        self._server.shutdown()
        self._server.server_close()

    def next_report(self, timeout):
        return self.reports.get(timeout=timeout)

    def report_of(self, page, timeout):
        """The next report of `page`; reports of other pages that come first go to passed_over."""
        deadline = time.monotonic() + timeout
        while True:
            report = self.reports.get(timeout=max(0, deadline - time.monotonic()))
            if report["page"] == page:
                return report
            self.passed_over.append(report)

    def later_reports(self, wait):
        """Every report that arrives within `wait` seconds, besides those passed over."""
        time.sleep(wait)
        while not self.reports.empty():
            self.passed_over.append(self.reports.get())
        return self.passed_over

    def hold(self, path):
        """Holds the answer to `path` until the event returned is set; the request's arrival is
        reported as the page "held"."""
        release = threading.Event()
        self._held[path] = release
        return release

    def _handler(self):
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *_):
                pass

            def do_GET(self):
                server.requested_paths.append(self.path)
                if self.path == "/resume":
                    server.resume.wait(timeout=_RESUME_TIMEOUT)
                    self._send("text/plain", b"")
                    return
                if self.path in server._held:
                    server.reports.put({"page": "held", "path": self.path})
                    server._held[self.path].wait(timeout=_RESUME_TIMEOUT)
                name = server.index if self.path in ("/", "/csp") else self.path.lstrip("/")
                page_file = _PAGE_TOOLS if name == _PAGE_TOOLS.name else server.page_dir / name
                if "/" in name or not page_file.is_file():
                    self.send_error(404)
                    return
                policy = server.policy if self.path == "/csp" else None
                self._send(_MEDIA_TYPES.get(page_file.suffix, "application/octet-stream"),
                           page_file.read_bytes(), policy)

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                if self.path == "/report":
                    server.reports.put(json.loads(body))
                self._send("text/plain", b"", cross_origin=True)

            def _send(self, content_type, body, policy=None, cross_origin=False):
                self.send_response(200)
                # The local page reports from the shell's own origin.
                if cross_origin:
                    self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                if policy:
                    self.send_header("Content-Security-Policy", policy)
                self.end_headers()
                self.wfile.write(body)

        return Handler
