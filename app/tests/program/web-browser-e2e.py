#!/usr/bin/python3
"""Web signing and identification end to end, with a real browser.

    web-browser-e2e.py WEB-USER STAGED-HOME SCRATCH AUTHORITY

The local authority serves its test pages, time stamps and upload address on
loopback; a Corvane home of its own trusts it and holds one qualified
certificate (identifier "web-e2e-1"), with both web servers switched on (HABILITAR) on
free ports. WEB-USER (corvane-web-user) runs the real Corvane off screen with
a scripted person who signs what comes and identifies with that certificate.
Headless Chromium (one start) then:
  1. opens /pages/sign.html, chooses a document and sends it with the
     authority's upload address as destination: Corvane signs it with a time
     stamp and publishes it; the uploaded file must verify with
     `openssl cms -verify` against the authority's root, carry the document
     and a time-stamp token;
  2. opens /pages/identify.html and asks: the page must show the
     certificate's identifier;
  3. opens the sign page from another origin (localhost instead of
     127.0.0.1): the page gets nothing, and Corvane shows no wizard.
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import time
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

web_user, staged, scratch, authority = sys.argv[1:5]
PASSWORD = "web-e2e-clave"
IDENTIFIER = "web-e2e-1"
processes = []


def fail(why):
    print("FAIL:", why)
    for name in ("corvane.out", "corvane.err", "authority.log"):
        path = os.path.join(scratch, name)
        if os.path.exists(path):
            print("--- %s" % name)
            print(open(path, errors="replace").read()[-6000:])
    sys.exit(1)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(what, check, seconds=60):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = check()
        if value:
            return value
        time.sleep(0.2)
    fail("timed out waiting for " + what)


def log_lines(name):
    path = os.path.join(scratch, name)
    return open(path, errors="replace").read().splitlines() if os.path.exists(path) else []


def admin(base, token, call, fields):
    request = urllib.request.Request(base + call, data=urllib.parse.urlencode(fields).encode(),
                                     headers={"X-Authority-Token": token})
    with urllib.request.urlopen(request, timeout=60) as answer:
        return answer.read()


def main():
    shutil.rmtree(scratch, ignore_errors=True)
    home = os.path.join(scratch, "home")
    os.makedirs(os.path.join(home, "jre", "bincv"))
    runtime = os.path.join(scratch, "runtime")
    os.makedirs(runtime, mode=0o700)
    control = os.path.join(scratch, "control")
    os.makedirs(control)
    os.symlink(os.path.join(staged, "jre", "lib"), os.path.join(home, "jre", "lib"))
    for entry in os.listdir(os.path.join(staged, "jre", "bincv")):
        if entry != "ConfigTest.ini":
            os.symlink(os.path.join(staged, "jre", "bincv", entry),
                       os.path.join(home, "jre", "bincv", entry))
    with open(os.path.join(home, "jre", "bincv", "ConfigTest.ini"), "w") as f:
        f.write("[Inicio]\nUpdate=0\n")

    # The authority, on free loopback ports.
    log = open(os.path.join(scratch, "authority.log"), "w")
    processes.append(subprocess.Popen(
        ["timeout", "300", authority, "serve", "--data", os.path.join(scratch, "authority"),
         "--ignore-stdin"], stdout=log, stderr=subprocess.STDOUT))
    lines = wait_for("the authority", lambda: (lambda l: l if any(x.startswith("tls-port ")
                                                                  for x in l) else None)(
        log_lines("authority.log")))
    values = dict(line.split(" ", 1) for line in lines if " " in line)
    page_port = int(values["port"])
    base = "http://127.0.0.1:%d/" % page_port
    token = values["token"]
    admin(base, token, "install", {"home": home, "password": PASSWORD, "cn": "Firmante Web",
                                   "ext.1.3.6.1.4.1.18332.40": "",  # qualified: may sign any document
                                   "ext.1.3.6.1.4.1.18332.19": IDENTIFIER})
    admin(base, token, "trust", {"home": home})
    root = os.path.join(scratch, "root.pem")
    with open(root, "wb") as f:
        f.write(urllib.request.urlopen(base + "root", timeout=30).read())

    signing_port, identification_port = free_port(), free_port()
    with open(os.path.join(home, "jre", "engine.properties"), "a") as f:
        f.write("timestamp.Timestamp_Service=%stsa\n" % base)
        f.write("ocsp.url=%socsp\n" % base)
        f.write("web.allowed.origins=http://127.0.0.1:%d\n" % page_port)
        f.write("web.signature.port=%d\n" % signing_port)
        f.write("web.identification.port=%d\n" % identification_port)
        f.write("identification.socket.ports=%d\n" % free_port())
    with open(os.path.join(home, "jre", "corvane.ini"), "w") as f:
        f.write("[HABILITAR]\nFIRMA=1\nIDENTIFICACION=1\n")
    password_file = os.path.join(scratch, "password")
    with open(password_file, "w") as f:
        f.write(PASSWORD + "\n")

    temp = os.path.join(scratch, "temp")
    os.makedirs(temp, mode=0o700)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime,
               HOME=scratch, TEMP=temp, KELVORA_REGISTRY_DIR=os.path.join(scratch, "registry"))
    processes.append(subprocess.Popen(
        ["timeout", "300", web_user, home, password_file, control], env=env,
        stdout=open(os.path.join(scratch, "corvane.out"), "w"),
        stderr=open(os.path.join(scratch, "corvane.err"), "w")))
    wait_for("Corvane's servers", lambda: "ready" in log_lines("corvane.out")
             or "not running" in log_lines("corvane.out") and fail("servers not running"))

    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage",
                     "--disable-gpu", "--user-data-dir=" + os.path.join(scratch, "chromium")):
        options.add_argument(argument)
    browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        browser.set_page_load_timeout(60)
        result = lambda: browser.find_element(By.ID, "result").text

        # 1. Sign and publish.
        document = os.path.join(scratch, "informe-web.txt")
        with open(document, "w") as f:
            f.write("Informe firmado desde el navegador.\n")
        browser.get("%spages/sign.html?port=%d" % (base, signing_port))
        browser.find_element(By.ID, "file").send_keys(document)
        browser.find_element(By.ID, "sendTo").send_keys(base + "upload")
        browser.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        WebDriverWait(browser, 30).until(lambda _: result())
        if "will ask you to sign" not in result():
            fail("the sign page says: " + result())
        upload = os.path.join(scratch, "authority", "uploads", "upload-1.body")
        wait_for("the published document", lambda: os.path.exists(upload), 120)
        time.sleep(0.5)
        out = subprocess.run(["openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in",
                              upload, "-CAfile", root, "-purpose", "any"],
                             capture_output=True)
        if out.returncode != 0:
            fail("openssl cms -verify: " + out.stderr.decode(errors="replace"))
        if out.stdout != open(document, "rb").read():
            fail("the published content differs from the document")
        listing = subprocess.run(["openssl", "asn1parse", "-inform", "DER", "-in", upload],
                                 capture_output=True, text=True).stdout
        if "id-smime-aa-timeStampToken" not in listing:
            fail("the published signature carries no time stamp")
        said = log_lines("corvane.out")
        for expected in ("web-document informe-web.txt",
                         "web-origin http://127.0.0.1:%d" % page_port, "signed"):
            if expected not in said:
                fail("Corvane did not say '%s': %s" % (expected, said))

        # 2. Identify.
        browser.get("%spages/identify.html?port=%d" % (base, identification_port))
        browser.find_element(By.ID, "ask").click()
        WebDriverWait(browser, 60).until(lambda _: "waiting" not in result())
        if result() != "certificate " + IDENTIFIER:
            fail("the identify page says: " + result())
        if not any(l.startswith("identification ") and ("127.0.0.1:%d" % page_port) in l
                   for l in log_lines("corvane.out")):
            fail("the list's caption did not name the asking page")

        # 3. Another origin gets nothing.
        wizards = sum(l.startswith("web-document ") for l in log_lines("corvane.out"))
        browser.get("http://localhost:%d/pages/sign.html?port=%d" % (page_port, signing_port))
        browser.find_element(By.ID, "file").send_keys(document)
        browser.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        WebDriverWait(browser, 30).until(lambda _: result())
        if "will ask you to sign" in result():
            fail("a page of another origin was taken: " + result())
        time.sleep(6)  # more than one heartbeat: a queued request would be served by now
        if sum(l.startswith("web-document ") for l in log_lines("corvane.out")) != wizards:
            fail("Corvane served a request of another origin")
        if os.path.exists(os.path.join(scratch, "authority", "uploads", "upload-2.body")):
            fail("something else was published")
    finally:
        browser.quit()

    open(os.path.join(control, "quit"), "w").close()
    corvane = processes[1]
    if corvane.wait(timeout=60) != 0:
        fail("Corvane ended with %d" % corvane.returncode)
    print("web e2e: signed, published, verified, identified, other origin refused")


try:
    main()
finally:
    for process in processes:
        if process.poll() is None:
            process.terminate()
            process.wait(timeout=30)
shutil.rmtree(sys.argv[3], ignore_errors=True)
