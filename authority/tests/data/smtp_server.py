"""A real SMTP server for the transport tests (aiosmtpd), on 127.0.0.1.

    smtp_server.py FOLDER USER PASSWORD [CERT_CHAIN KEY]

Offers AUTH LOGIN and PLAIN on a plain connection (auth_require_tls=False) and, with a
certificate chain and key, STARTTLS. Each message goes to FOLDER/message-N.eml with its
envelope in FOLDER/message-N.envelope (MAIL FROM, then one RCPT per line); whether the
session was under TLS goes to FOLDER/message-N.tls. The port is written to FOLDER/port
once the server answers. Stops by itself after two minutes, at SIGTERM or when its
standard input, a pipe, closes.
"""
import os
import signal
import socket
import ssl
import stat
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder, user, password = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
tls = None
if len(sys.argv) > 5:
    tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls.load_cert_chain(sys.argv[4], sys.argv[5])


class Store:
    count = 0

    async def handle_DATA(self, server, session, envelope):
        Store.count += 1
        base = os.path.join(folder, "message-%d" % Store.count)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".tls", "w") as f:
            f.write("yes" if session.ssl else "no")
        with open(base + ".envelope.tmp", "w") as f:
            f.write("\n".join([envelope.mail_from] + envelope.rcpt_tos) + "\n")
        os.rename(base + ".envelope.tmp", base + ".envelope")
        return "250 Message accepted"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == password
    return AuthResult(success=ok, handled=False)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


port = free_port()
controller = Controller(Store(), hostname="127.0.0.1", port=port, authenticator=authenticator,
                        auth_require_tls=False, tls_context=tls, require_starttls=False)
controller.start()
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(port))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))

done = threading.Event()
signal.signal(signal.SIGTERM, lambda *_: done.set())
if stat.S_ISFIFO(os.fstat(0).st_mode):
    # A parent that holds our standard input ends us by closing it (or by dying).
    threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
done.wait(120)
controller.stop()
