#!/usr/bin/python3
# HTTP server for renewkit's tests: serves the files of ROOT; with a USER,
# every request must carry basic authentication for USER and the password
# of RENEWKIT_TEST_PASSWORD. A path ending in "/moved" answers 302 to the
# same path without it; a file F with a companion F + ".redirect" answers
# 302 to the path that file holds. Binds 127.0.0.1 on a free port (written to the port
# file); stops when the stop file appears, when its parent ends, or after
# its lifetime. With RENEWKIT_TEST_TLS_CERT and RENEWKIT_TEST_TLS_KEY in its
# environment it speaks HTTPS with that certificate.
#   http_server.py ROOT USER|- PORTFILE STOPFILE [LIFETIME]
import base64, os, shutil, ssl, sys, threading, time
from http.server import ThreadingHTTPServer, BaseHTTPRequestHandler

root, user, portfile, stopfile = sys.argv[1:5]
lifetime = float(sys.argv[5]) if len(sys.argv) > 5 else 300
password = os.environ.get("RENEWKIT_TEST_PASSWORD", "")
expected = "Basic " + base64.b64encode((user + ":" + password).encode()).decode()

class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if user != "-" and self.headers.get("Authorization") != expected:
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="updates"')
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        path = self.path.split("?")[0]
        if path.endswith("/moved"):
            self.send_response(302)
            self.send_header("Location", path[: -len("/moved")])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        parts = [p for p in path.split("/") if p]
        if any(p == ".." for p in parts):
            self.send_error(403)
            return
        full = os.path.join(root, *parts)
        if os.path.isfile(full + ".redirect"):
            with open(full + ".redirect") as f:
                location = f.read().strip()
            self.send_response(302)
            self.send_header("Location", location)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if not os.path.isfile(full):
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Length", str(os.path.getsize(full)))
        self.send_header("Content-Type", "application/octet-stream")
        self.end_headers()
        with open(full, "rb") as f:
            try:
                shutil.copyfileobj(f, self.wfile, 1 << 16)
            except (BrokenPipeError, ConnectionResetError):
                pass

server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
if os.environ.get("RENEWKIT_TEST_TLS_CERT"):
    tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls.load_cert_chain(os.environ["RENEWKIT_TEST_TLS_CERT"], os.environ["RENEWKIT_TEST_TLS_KEY"])
    server.socket = tls.wrap_socket(server.socket, server_side=True)
port = server.server_address[1]
with open(portfile + ".tmp", "w") as f:
    f.write(str(port))
os.rename(portfile + ".tmp", portfile)

parent = os.getppid()
started = time.time()
def watch():
    while True:
        time.sleep(0.1)
        if os.path.exists(stopfile) or os.getppid() != parent or time.time() - started > lifetime:
            os._exit(0)
threading.Thread(target=watch, daemon=True).start()
server.serve_forever(poll_interval=0.2)
