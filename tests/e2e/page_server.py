"""A loopback server for the test page: serves it and collects what it reports."""

import http.server
import json
import pathlib
import queue
import threading

_PAGE_DIR = pathlib.Path(__file__).parent / "page"
# Blocks fetches to the shell's custom scheme, so the bridge must use the message channel.
_CSP_PAGE_POLICY = "default-src 'self'"


class PageServer:
    def __init__(self, port):
        self.reports = queue.Queue()
        self.requested_paths = []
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

    def _handler(self):
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *_):
                pass

            def do_GET(self):
                server.requested_paths.append(self.path)
                if self.path == "/checks.js":
                    self._send("text/javascript", (_PAGE_DIR / "checks.js").read_bytes())
                elif self.path in ("/", "/csp"):
                    policy = _CSP_PAGE_POLICY if self.path == "/csp" else None
                    self._send("text/html", (_PAGE_DIR / "index.html").read_bytes(), policy)
                else:
                    self.send_error(404)

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                if self.path == "/report":
                    server.reports.put(json.loads(body))
                self._send("text/plain", b"")

            def _send(self, content_type, body, policy=None):
                self.send_response(200)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                if policy:
                    self.send_header("Content-Security-Policy", policy)
                self.end_headers()
                self.wfile.write(body)

        return Handler
