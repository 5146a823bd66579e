"""Prints the texts a reader sees in a stored message, as Python's email
package decodes them with policy.default:

    decode_mail.py FILE

one line each, values as JSON strings (UTF-8, not escaped):
"subject S", "from [NAME, ADDRESS]" (likewise reply-to, to, cc), "body S"
(the text/plain or text/html body, line ends as "\n"), "attachment NAME SHA256" (file name
and the SHA-256 of the decoded bytes), and "defect ..." for every defect
the parser found.
"""
import email
import email.policy
import hashlib
import json
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)

out = []


def text(value):
    return json.dumps(value, ensure_ascii=False)


def defects(where, found):
    for defect in found:
        out.append("defect %s %r" % (where, defect))


defects("message", message.defects)
if message["Subject"] is not None:
    out.append("subject " + text(str(message["Subject"])))
    defects("Subject", message["Subject"].defects)
for name in ("From", "Reply-To", "To", "Cc"):
    header = message[name]
    if header is None:
        continue
    defects(name, header.defects)
    for address in header.addresses:
        out.append("%s [%s, %s]" % (name.lower(), text(address.display_name),
                                    text(address.addr_spec)))
body = message.get_body(("plain", "html"))
if body is not None:
    # Line ends as "\n", however the parser kept them.
    out.append("body " + text(body.get_content().replace("\r\n", "\n")))
    defects("body", body.defects)
for part in message.iter_attachments():
    defects("attachment", part.defects)
    if part["Content-Disposition"] is not None:
        defects("Content-Disposition", part["Content-Disposition"].defects)
    out.append("attachment %s %s" % (text(part.get_filename()),
                                     hashlib.sha256(part.get_content()).hexdigest()))

sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8", "backslashreplace"))
