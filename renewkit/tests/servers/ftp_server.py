#!/usr/bin/python3
# FTP server for renewkit's tests: one user (password from the environment
# variable RENEWKIT_TEST_PASSWORD) whose home is the source folder, on
# 127.0.0.1 and a free port, written to the port file. Stops when the stop
# file appears, when its parent ends, or after its lifetime. With
# RENEWKIT_TEST_FTP_RATE set, data connections send at most that many bytes
# a second (a slow source for the cancel tests).
#   ftp_server.py ROOT USER PORTFILE STOPFILE [LIFETIME]
import logging, os, sys, threading, time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer
from pyftpdlib.log import config_logging

root, user, portfile, stopfile = sys.argv[1:5]
lifetime = float(sys.argv[5]) if len(sys.argv) > 5 else 300
authorizer = DummyAuthorizer()
authorizer.add_user(user, os.environ.get("RENEWKIT_TEST_PASSWORD", ""), root, perm="elr")
handler = FTPHandler
handler.authorizer = authorizer
handler.permit_foreign_addresses = False
handler.auth_failed_timeout = 0.1
rate = int(os.environ.get("RENEWKIT_TEST_FTP_RATE", "0"))
if rate > 0:
    ThrottledDTPHandler.read_limit = rate
    ThrottledDTPHandler.write_limit = rate
    handler.dtp_handler = ThrottledDTPHandler
config_logging(level=logging.ERROR)
server = FTPServer(("127.0.0.1", 0), handler)
port = server.socket.getsockname()[1]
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
server.serve_forever(timeout=0.2)
