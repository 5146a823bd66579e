"""A real SMTP server for the mail tests (aiosmtpd), on 127.0.0.1.

    smtp_server.py FOLDER USER PASSWORD [CERT KEY [implicit]]

Offers AUTH LOGIN on a plain connection (auth_require_tls=False) and, with a
certificate and key, STARTTLS, or with "implicit" TLS from the first byte
(RFC 8314) instead. Whether a message came over TLS goes to
FOLDER/message-N.tls ("yes" or "no"). Recipients whose address begins with
"refused" get 550. Each message goes to FOLDER/message-N.eml with its
envelope in FOLDER/message-N.envelope (MAIL FROM, then one RCPT per line).
The port is written to FOLDER/port once the server answers. Stops by itself
after two minutes, or at SIGTERM.
"""
import os
import signal
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

folder, user, password = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
tls = None
if len(sys.argv) > 5:
    tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls.load_cert_chain(sys.argv[4], sys.argv[5])
implicit = len(sys.argv) > 6 and sys.argv[6] == "implicit"


class Store:
    count = 0

    async def handle_RCPT(self, server, session, envelope, address, options):
        if address.startswith("refused"):
            return "550 5.1.1 Recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        Store.count += 1
        base = os.path.join(folder, "message-%d" % Store.count)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".envelope", "w") as f:
            f.write("\n".join([envelope.mail_from] + envelope.rcpt_tos) + "\n")
        with open(base + ".tls", "w") as f:
            # STARTTLS sets session.ssl; implicit TLS shows in the transport.
            secure = session.ssl or server.transport.get_extra_info("ssl_object") is not None
            f.write("yes" if secure else "no")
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
                        auth_require_tls=False, data_size_limit=512 * 1024 * 1024,
                        tls_context=None if implicit else tls, ssl_context=tls if implicit else None)
controller.start()
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(port))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))

done = threading.Event()
signal.signal(signal.SIGTERM, lambda *_: done.set())
done.wait(120)
controller.stop()
