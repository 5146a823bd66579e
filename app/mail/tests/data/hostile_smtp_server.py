#!/usr/bin/python3
"""A hostile SMTP server for the client's deadlines, on 127.0.0.1 and a free
port (written to PORTFILE when it listens). It serves one connection:

  drip   greets with a reply that never ends: "220-" and then one byte every
         INTERVAL seconds, each well inside any time-out for one read
  slow   speaks SMTP properly, but answers every command (and the message
         data) only after INTERVAL seconds

It ends when the client goes, or after LIFETIME seconds (default 20).

  hostile_smtp_server.py drip|slow INTERVAL PORTFILE [LIFETIME]
"""
import os
import socket
import sys
import time

mode, interval, portfile = sys.argv[1], float(sys.argv[2]), sys.argv[3]
lifetime = float(sys.argv[4]) if len(sys.argv) > 4 else 20.0
end = time.monotonic() + lifetime

listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
listener.bind(("127.0.0.1", 0))
listener.listen(1)
with open(portfile + ".tmp", "w") as f:
    f.write(str(listener.getsockname()[1]))
os.rename(portfile + ".tmp", portfile)
listener.settimeout(lifetime)
try:
    client, _ = listener.accept()
except socket.timeout:
    sys.exit(0)


def lines(sock):
    """Command lines as they come; None when the client has gone or time is up."""
    pending = b""
    while time.monotonic() < end:
        while b"\r\n" in pending:
            line, pending = pending.split(b"\r\n", 1)
            yield line
        sock.settimeout(max(0.1, end - time.monotonic()))
        try:
            chunk = sock.recv(65536)
        except (socket.timeout, OSError):
            return
        if not chunk:
            return
        pending += chunk


try:
    if mode == "drip":
        client.sendall(b"220-")
        while time.monotonic() < end:
            time.sleep(interval)
            client.sendall(b"x")
    else:
        client.sendall(b"220 slow.test\r\n")
        in_data = False
        for line in lines(client):
            if in_data:
                if line == b".":
                    in_data = False
                    time.sleep(interval)
                    client.sendall(b"250 queued\r\n")
                continue
            time.sleep(interval)
            verb = line.split(b" ", 1)[0].upper()
            if verb == b"DATA":
                in_data = True
                client.sendall(b"354 go on\r\n")
            elif verb == b"QUIT":
                client.sendall(b"221 bye\r\n")
                break
            else:
                client.sendall(b"250 ok\r\n")
except OSError:
    pass  # the client has gone
client.close()
