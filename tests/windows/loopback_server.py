"""An HTTP server on loopback that a check starts and stops itself."""

import http.server
import threading


class QuietHandler(http.server.BaseHTTPRequestHandler):
    """Logs nothing, and answers in one call."""

    def reply(self, status, body, content_type="application/octet-stream"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


class LoopbackServer:
    """Serves with `handler` (a QuietHandler) on a free loopback port from a thread of its own
    until `stop`."""

    def __init__(self, handler):
        self._http = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self._thread = threading.Thread(target=self._http.serve_forever)
        self._thread.start()
        self.origin = f"http://127.0.0.1:{self._http.server_address[1]}"

    def stop(self):
        self._http.shutdown()
        self._thread.join()
        self._http.server_close()
