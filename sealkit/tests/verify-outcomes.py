#!/usr/bin/python3
"""Why a signature fails: one signed file for each outcome of the European
validation standard (ETSI EN 319 102-1), made here by the local authority,
OpenSSL and the sealkit tool, and each file's expected indication and
sub-indication checked in three places:

  - the engine itself (ValidationProbe: one JVM for the whole table),
  - the XML validation report of `sealkit verify --xml`, read with Python's
    standard XML library (ETSI TS 119 102-2 structure),
  - the line `sealkit verify` prints, and its exit status.

One authority serves the whole run (time stamps, OCSP); at the end it stops,
and a good signature then verifies as INDETERMINATE, TRY_LATER.

usage: verify-outcomes.py SEALKIT-TOOL AUTHORITY JAVA PROBE-CLASS-PATH STAGED-HOME
"""
import base64
import datetime
import hashlib
import os
import re
import shutil
import subprocess
import sys
import time
import urllib.parse
import urllib.request
import xml.etree.ElementTree as ET

TOOL, AUTHORITY, JAVA, PROBE_CP, STAGED = sys.argv[1:6]
WORK = os.path.abspath("outcomes-work")
HOME = os.path.join(WORK, "home")
DATA = os.path.join(WORK, "ca")
NS = {"vr": "http://uri.etsi.org/19102/v1.2.1#", "ds": "http://www.w3.org/2000/09/xmldsig#"}
DOC = b"Factura 17: 100 EUR\n"
failures = []


def check(what, condition, detail=""):
    if not condition:
        failures.append(what + (": " + detail if detail else ""))
        print("FAIL:", what, detail)


def run(*args, **kw):
    return subprocess.run(args, cwd=WORK, check=True, capture_output=True, **kw)


def iso(delta_seconds):
    at = datetime.datetime.now(datetime.timezone.utc) + datetime.timedelta(seconds=delta_seconds)
    return at.replace(microsecond=0).strftime("%Y-%m-%dT%H:%M:%SZ")


class Authority:
    """`authority serve` on free loopback ports; it stops when its standard input closes."""

    def __init__(self):
        self.process = subprocess.Popen([AUTHORITY, "serve", "--data", DATA], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        self.lines = {}
        for line in self.process.stdout:
            key, _, value = line.strip().partition(" ")
            self.lines[key] = value
            if key == "ocsp":
                break
        self.url = self.lines["url"]

    def admin(self, path, **fields):
        # The admin actions take a POST with the token the server printed at start.
        body = urllib.parse.urlencode(fields).encode()
        request = urllib.request.Request(self.url.rstrip("/") + path, data=body,
                                         headers={"X-Authority-Token": self.lines["token"]})
        with urllib.request.urlopen(request, timeout=60) as answer:
            return answer.read()

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=60)


def pem_of(p12, password):
    """Key and certificate (PEM) and the issuing CA certificates of a PKCS#12 file."""
    base = p12[:-4]
    run("openssl", "pkcs12", "-in", p12, "-passin", "pass:" + password, "-nodes", "-clcerts",
        "-out", base + ".pem")
    run("openssl", "pkcs12", "-in", p12, "-passin", "pass:" + password, "-nokeys", "-cacerts",
        "-out", base + "-ca.pem")
    return base + ".pem", base + "-ca.pem"


def serial_of(p12, password):
    certificate = run("openssl", "pkcs12", "-in", p12, "-passin", "pass:" + password, "-nokeys",
                      "-clcerts").stdout
    out = run("openssl", "x509", "-noout", "-serial", input=certificate).stdout.decode()
    return out.strip().split("=")[1]


def openssl_sign(pem, ca, out, *extra):
    run("openssl", "cms", "-sign", "-binary", "-nodetach", "-md", "sha256", "-outform", "DER",
        "-in", "doc.txt", "-signer", pem, "-certfile", ca, "-out", out, *extra)


def issue(authority, name, cn, **fields):
    p12 = os.path.join(WORK, name + ".p12")
    with open(p12, "wb") as f:
        f.write(authority.admin("/issue", cn=cn, password="pw", **fields))
    return p12


def install(authority, cn, **fields):
    """A chain in the home's store: its index (store order is name order) and its file."""
    path = authority.admin("/install", cn=cn, password="pw", home=HOME, **fields).decode().strip()
    names = sorted(n for n in os.listdir(os.path.join(HOME, "jre", "store")) if n.endswith(".p12"))
    return names.index(os.path.basename(path)), path


def tool(*args):
    return subprocess.run([TOOL, "--home", HOME, *args], cwd=WORK, capture_output=True, text=True)


def stamped_sign(index, out, service=None):
    extra = ["--timestamp-service", service] if service else []
    done = tool("sign", "--index", str(index), "--password-file", "pw", *extra, "doc.txt", out)
    if done.returncode != 0:
        raise RuntimeError("sealkit sign %s: %s %s" % (out, done.stdout, done.stderr))


def make_files(authority):
    """Each row: file, signer, expected indication, sub-indication ("-" when none), the CLI line's verdict."""
    with open(os.path.join(WORK, "doc.txt"), "wb") as f:
        f.write(DOC)
    with open(os.path.join(WORK, "pw"), "w") as f:
        f.write("pw\n")
    os.chmod(os.path.join(WORK, "pw"), 0o600)

    # First the short-lived certificate: its signature is stamped now and checked once it expired.
    brief_until = iso(45)
    brief, _ = install(authority, "Breve Caducado", notAfter=brief_until)
    stamped_sign(brief, "expired-after-stamp.slc")
    stamper, _ = install(authority, "Tomás Sellado")
    stamped_sign(stamper, "valid-stamped.slc")
    later, later_file = install(authority, "Raúl Revocado Después")
    stamped_sign(later, "revoked-after-stamp.slc")
    # Revocation times are whole seconds and the stamp's may carry a fraction: let a second
    # pass so the revocation cannot fall on or before the stamp.
    time.sleep(1.2)
    authority.admin("/revoke", serial=serial_of(later_file, "pw"), reason="1", time=iso(0))
    earlier, earlier_file = install(authority, "Rita Revocada Antes")
    authority.admin("/revoke", serial=serial_of(earlier_file, "pw"), reason="1", time=iso(-3600))
    # The subscribers' service refuses a revoked client; the plain one stamps anything.
    stamped_sign(earlier, "revoked-before-stamp.slc", "Plain")

    ana, ana_ca = pem_of(issue(authority, "ana", "Ana Bars"), "pw")
    openssl_sign(ana, ana_ca, "valid.slc")
    signed = open(os.path.join(WORK, "valid.slc"), "rb").read()
    with open(os.path.join(WORK, "content-changed.slc"), "wb") as f:
        f.write(signed.replace(b"100 EUR", b"900 EUR"))
    # The signature value is the last field of the DER file.
    with open(os.path.join(WORK, "value-changed.slc"), "wb") as f:
        f.write(signed[:-1] + bytes([signed[-1] ^ 0x01]))
    openssl_sign(ana, ana_ca, "no-certificate.slc", "-nocerts")
    run("openssl", "crl2pkcs7", "-nocrl", "-certfile", ana, "-outform", "DER", "-out", "no-signer.slc")
    with open(os.path.join(WORK, "not-cms.slc"), "wb") as f:
        f.write(b"Just a text, not a signature.\n")

    revoked_file = issue(authority, "rosa", "Rosa Revocada")
    authority.admin("/revoke", serial=serial_of(revoked_file, "pw"), reason="1", time=iso(-3600))
    rosa, rosa_ca = pem_of(revoked_file, "pw")
    openssl_sign(rosa, rosa_ca, "revoked-before-signing.slc")

    eva, eva_ca = pem_of(issue(authority, "eva", "Eva Caducada", notBefore=iso(-2 * 86400),
                               notAfter=iso(-86400)), "pw")
    openssl_sign(eva, eva_ca, "expired.slc")

    # A root nobody trusts, made by OpenSSL.
    run("openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
        "-subj", "/CN=Raiz Ajena", "-days", "2", "-keyout", "foreign-root.key", "-out", "foreign-root.pem")
    run("openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
        "-subj", "/CN=Ulises Ajeno", "-keyout", "ulises.key", "-out", "ulises.csr")
    run("openssl", "x509", "-req", "-in", "ulises.csr", "-CA", "foreign-root.pem", "-CAkey",
        "foreign-root.key", "-CAcreateserial", "-days", "1", "-out", "ulises.crt")
    with open(os.path.join(WORK, "ulises.pem"), "wb") as f:
        f.write(open(os.path.join(WORK, "ulises.key"), "rb").read() + open(os.path.join(WORK, "ulises.crt"), "rb").read())
    openssl_sign("ulises.pem", "foreign-root.pem", "untrusted.slc")

    stamp = r", time-stamped \d{4}-\d\d-\d\d \d\d:\d\d UTC"
    rows = [
        ("valid.slc", "Ana Bars", "TOTAL-PASSED", "-", "valid$"),
        ("valid-stamped.slc", "Tomás Sellado", "TOTAL-PASSED", "-", "valid" + stamp + "$"),
        ("content-changed.slc", "Ana Bars", "TOTAL-FAILED", "HASH_FAILURE",
         "INVALID — content changed since signing \\(HASH_FAILURE\\)$"),
        ("value-changed.slc", "Ana Bars", "TOTAL-FAILED", "SIG_CRYPTO_FAILURE",
         "INVALID — the signature value does not match the signer's key \\(SIG_CRYPTO_FAILURE\\)$"),
        ("untrusted.slc", "Ulises Ajeno", "INDETERMINATE", "NO_CERTIFICATE_CHAIN_FOUND",
         "INDETERMINATE — the certificate does not come from a trusted authority \\(NO_CERTIFICATE_CHAIN_FOUND\\)$"),
        ("revoked-before-signing.slc", "Rosa Revocada", "INDETERMINATE", "REVOKED_NO_POE",
         "INDETERMINATE — revoked on .* UTC, and no time stamp proves the signature is older \\(REVOKED_NO_POE\\)$"),
        ("revoked-before-stamp.slc", "Rita Revocada Antes", "TOTAL-FAILED", "REVOKED",
         "INVALID — revoked on .* UTC, before the time stamp \\(REVOKED\\)$"),
        ("revoked-after-stamp.slc", "Raúl Revocado Después", "TOTAL-PASSED", "-",
         "valid" + stamp + " \\(time-stamped before the certificate was revoked on .* UTC\\)$"),
        ("expired.slc", "Eva Caducada", "INDETERMINATE", "OUT_OF_BOUNDS_NO_POE",
         "INDETERMINATE — the certificate expired on .* UTC and no time stamp proves .* \\(OUT_OF_BOUNDS_NO_POE\\)$"),
        ("expired-after-stamp.slc", "Breve Caducado", "TOTAL-PASSED", "-", "valid" + stamp + "$"),
        ("no-certificate.slc", "unknown signer", "INDETERMINATE", "NO_SIGNING_CERTIFICATE_FOUND",
         "INDETERMINATE — the signer's certificate is not in the file \\(NO_SIGNING_CERTIFICATE_FOUND\\)$"),
        ("not-cms.slc", None, "TOTAL-FAILED", "FORMAT_FAILURE",
         "not a signed file — the file is not CMS signed data \\(FORMAT_FAILURE\\)$"),
        ("no-signer.slc", None, "TOTAL-FAILED", "FORMAT_FAILURE",
         "not a signed file — the file holds no signature \\(FORMAT_FAILURE\\)$"),
    ]
    # The short-lived certificate must have expired before anything is verified.
    expiry = datetime.datetime.strptime(brief_until, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc)
    while datetime.datetime.now(datetime.timezone.utc) <= expiry + datetime.timedelta(seconds=1):
        time.sleep(0.5)
    return rows


def probe(files):
    """The engine's verdicts: {file: [(number, indication, sub, signer, reason en, reason es)]}."""
    out = subprocess.run([JAVA, "-cp", PROBE_CP, "com.kelvora.crypto.support.ValidationProbe", HOME, *files],
                         cwd=WORK, capture_output=True, text=True)
    check("the probe reads every file", out.returncode == 0, out.stdout + out.stderr)
    verdicts = {}
    for line in out.stdout.splitlines():
        fields = line.split("\t")
        verdicts.setdefault(os.path.basename(fields[0]), []).append(fields[1:])
    return verdicts


def last(uri):
    return uri.rsplit(":", 1)[-1].upper() if uri else "-"


def read_report(path, signed_file):
    """The verdicts of an XML validation report, checked for consistency on the way."""
    root = ET.parse(path).getroot()
    check(path + ": root", root.tag == "{%s}ValidationReport" % NS["vr"], root.tag)
    objects = {o.get("id"): o for o in root.iterfind("vr:SignatureValidationObjects/vr:ValidationObject", NS)}
    for ref in root.iter():
        if ref.get("VOReference") is not None:
            check(path + ": reference " + ref.get("VOReference"), ref.get("VOReference") in objects)
    signed = objects.get("D-1")
    digest = hashlib.sha256(open(signed_file, "rb").read()).digest()
    check(path + ": the signed file's digest", signed is not None and base64.b64decode(
        signed.findtext("vr:ValidationObjectRepresentation/vr:DigestAlgAndValue/ds:DigestValue", "", NS)) == digest)
    verdicts = []
    for report in root.iterfind("vr:SignatureValidationReport", NS):
        status = report.find("vr:SignatureValidationStatus", NS)
        reasons = {d.findtext("vr:Type", "", NS): d.findtext("vr:Value", "", NS)
                   for d in status.iterfind(".//vr:ReportData", NS)}
        verdicts.append({
            "indication": last(status.findtext("vr:MainIndication", "", NS)),
            "sub": last(status.findtext("vr:SubIndication", None, NS)),
            "signer": report.findtext("vr:SignerInformation/vr:Signer", None, NS),
            "reason_es": reasons.get("urn:kelvora:validation:reason:es", ""),
            "poe_object": report.find("vr:ValidationTimeInfo/vr:BestSignatureTime/vr:POEObject", NS),
            "content": report.findtext("vr:SignersDocument/vr:DigestAlgAndValue/ds:DigestValue", None, NS),
            "revocation": report.findtext(".//vr:RevocationStatusInformation/vr:RevocationTime", None, NS),
        })
    return verdicts


def verify_row(row, phase):
    name, signer, indication, sub, verdict = row
    xml = os.path.join(WORK, name + "." + phase + ".xml")
    done = tool("verify", "--xml", xml, name)
    lines = done.stdout.splitlines()
    what = "%s (%s)" % (name, phase)
    check(what + ": exit status", done.returncode == (0 if indication == "TOTAL-PASSED" else 7),
          "%d %s %s" % (done.returncode, done.stdout, done.stderr))
    first = lines[0] if lines else ""
    wanted = ("1 " + re.escape(signer) + ": " if signer else "") + verdict
    check(what + ": line", re.match(wanted, first) is not None, "%r !~ %r" % (first, wanted))
    check(what + ": one line per signature, then the file's verdict", len(lines) == 3 and lines[1].startswith(name + ": "),
          done.stdout)
    if not os.path.exists(xml):
        check(what + ": XML report written", False)
        return
    verdicts = read_report(xml, os.path.join(WORK, name))
    check(what + ": one signature in the XML", len(verdicts) == 1, str(verdicts))
    if len(verdicts) != 1:
        return
    v = verdicts[0]
    check(what + ": XML indication", (v["indication"], v["sub"]) == (indication, sub), str(v))
    check(what + ": XML signer", v["signer"] == signer, str(v["signer"]))
    check(what + ": XML reason in Spanish", v["reason_es"] != "", str(v))
    if name.startswith("content-changed"):
        check(what + ": Spanish reason", v["reason_es"] == "el contenido ha cambiado desde la firma", v["reason_es"])
    if "stamp" in name:
        check(what + ": the time stamp is the proof of existence", v["poe_object"] is not None)
    if name == "valid.slc" and phase == "up":
        check(what + ": the signed content's digest",
              v["content"] is not None and base64.b64decode(v["content"]) == hashlib.sha256(DOC).digest())
    if "revoked" in name:
        check(what + ": the revocation time", v["revocation"] is not None, str(v))


def main():
    shutil.rmtree(WORK, ignore_errors=True)
    os.makedirs(os.path.join(HOME, "jre"))
    os.symlink(os.path.join(STAGED, "jre", "lib"), os.path.join(HOME, "jre", "lib"))
    authority = Authority()
    try:
        authority.admin("/trust", home=HOME)
        with open(os.path.join(HOME, "jre", "engine.properties"), "w") as f:
            f.write("timestamp.Timestamp_Service=%s\ntimestamp.Plain=%stsa\nocsp.url=%s\nnetwork.timeout.ms=5000\n"
                    % (authority.lines["tsa"], authority.url, authority.lines["ocsp"]))
        rows = make_files(authority)
        engine = probe([r[0] for r in rows])
        for name, signer, indication, sub, _ in rows:
            got = engine.get(name, [])
            check(name + ": the engine's verdict", len(got) == 1 and got[0][1:3] == [indication, sub], str(got))
            if got and signer:
                check(name + ": the engine's signer", got[0][3] == signer, got[0][3])
        for row in rows:
            verify_row(row, "up")
    finally:
        authority.stop()
    # The OCSP responder is down now: a good signature cannot be confirmed.
    down = ("valid.slc", "Ana Bars", "INDETERMINATE", "TRY_LATER",
            "INDETERMINATE — the certificate's status could not be asked; try later \\(TRY_LATER\\)$")
    got = probe(["valid.slc"]).get("valid.slc", [])
    check("responder down: the engine's verdict", len(got) == 1 and got[0][1:3] == ["INDETERMINATE", "TRY_LATER"], str(got))
    verify_row(down, "down")
    print("%d failure(s)" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
