"""Prints what Python's email package reads from a stored message:

    parse_mail.py FILE

one line per header of interest, then one line per leaf part:
"part <content type> <charset or -> <file name or -> <sha256 of the decoded payload>".
"""
import email
import email.policy
import hashlib
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.compat32)

for name in ("From", "To", "Cc", "Bcc", "Subject", "X-Mailer", "MIME-Version"):
    if message[name] is not None:
        print("%s: %s" % (name, message[name]))
print("multipart: %s" % message.is_multipart())
if message.defects:
    print("defects: %s" % message.defects)
for part in message.walk():
    if part.is_multipart():
        continue
    payload = part.get_payload(decode=True) or b""
    print("part %s %s %s %s" % (part.get_content_type(), part.get_content_charset() or "-",
                                part.get_filename() or "-", hashlib.sha256(payload).hexdigest()))
    if part.get_content_maintype() == "text":
        print("text %r" % payload.decode("latin-1"))
