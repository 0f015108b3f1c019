"""The focuser's setup page in headless Chromium: shown (a screenshot), a setting changed with
the page's form and found stored in the driver's profile; a page of another site that posts
to the server is refused and changes nothing, moves nothing."""
import http.server
import os
import sys
import threading
import time

from alpaca_harness import Checks, Server, clear_server_choices, motor_runs, store_settings, stored
from browser import Browser

c = Checks("alpaca_setup_page")
shots = os.environ.get("PEXTOR_SERVER_SHOTS") or os.getcwd()
os.makedirs(shots, exist_ok=True)
store_settings()
clear_server_choices()

with Server() as server, Browser() as browser:
    base = "http://127.0.0.1:%d" % server.port
    browser.load(base + "/setup/v1/focuser/0/setup")
    title = browser.evaluate("document.title")
    c.ok(title and title.startswith("Pellanvord PEXTOR ASCOM Setup v"), "title %r" % title)
    c.eq(browser.evaluate("document.querySelector('input[name=Speed]').value"), "200", "speed shown")
    c.eq(browser.evaluate("document.querySelector('input[name=PWMFreq]:checked').value"), "16x", "PWM shown")
    browser.screenshot(os.path.join(shots, "alpaca-setup-page.png"))

    # Speed 150, reversed, 4x, the longest move 2000 ms: OK.
    browser.click_and_load(
        "document.querySelector('input[name=Speed]').value = '150';"
        "document.querySelector('input[name=Reversed]').checked = true;"
        "document.querySelector('input[name=PWMFreq][value=\"4x\"]').checked = true;"
        "document.querySelector('input[name=LongestMove]').value = '2000';"
        "document.getElementById('ok').click();")
    text = browser.evaluate("document.body.innerText") or ""
    c.ok("The settings are stored." in text, "the page after OK: %r" % text[:300])
    c.ok('The option "LongestMove" is stored as 2000' in text, "the option said stored")
    c.eq((stored("Speed") or "").strip(), "150", "Speed stored")
    c.eq((stored("Reversed") or "").strip(), "1", "Reversed stored")
    c.eq((stored("PWMFreq") or "").strip(), "2", "PWMFreq stored")
    c.eq((stored("LongestMove") or "").strip(), "2000", "LongestMove stored")
    c.eq(browser.evaluate("document.querySelector('input[name=Speed]').value"), "150", "speed shown again")

    # A speed the dialog keeps in range, and a longest move it refuses, with its words.
    browser.click_and_load(
        "document.querySelector('input[name=Speed]').value = '999';"
        "document.querySelector('input[name=LongestMove]').value = 'long';"
        "document.getElementById('ok').click();")
    text = browser.evaluate("document.body.innerText") or ""
    c.eq((stored("Speed") or "").strip(), "255", "a speed over 255 stored as 255")
    c.ok("Longest move takes" in text and "the stored value is shown again." in text,
         "refused longest move said: %r" % text[:400])
    c.eq((stored("LongestMove") or "").strip(), "2000", "LongestMove kept")

    # The motor test, as PEXTOR Focuser Setup runs it: out and in for 200 ms each.
    before = len(server.calls())
    browser.click_and_load("document.getElementById('motortest').click();")
    end = time.monotonic() + 20
    lines = ""
    while time.monotonic() < end and "Disconnected." not in lines:
        time.sleep(0.3)
        lines = browser.evaluate("(document.getElementById('motortestlines') || {}).innerText || ''") or ""
    c.ok("The motor test ran on the simulated controller, not on a PEXTOR: no motor moved." in lines,
         "the motor test's lines: %r" % lines)
    runs = motor_runs(server.calls()[before:])
    # Reverse In / Out is ticked above: outward is the reverse command.
    c.eq([r[0] for r in runs], ["PEXTOR_FocuserReverse", "PEXTOR_FocuserForward"], "the motor test's runs")
    c.ok(all(r[2] is not None and abs((r[2] - r[1]) / 1000 - 200) < 20 for r in runs),
         "each ran 200 ms: %r" % runs)

    # The server's page.
    browser.load(base + "/setup")
    text = browser.evaluate("document.body.innerText") or ""
    c.ok("port %d" % server.port in text and "Other computers may not connect." in text, "server page: %r" % text[:300])
    browser.screenshot(os.path.join(shots, "alpaca-server-page.png"))

    # Another site's page posts a setting and a move to the server.
    page = ("<html><body><form id=f method=post action='%s/setup/v1/focuser/0/setup'>"
            "<input name=token value=guess><input name=Speed value=17><input name=do value=ok>"
            "</form><script>fetch('%s/api/v1/focuser/0/move', {method: 'PUT', mode: 'no-cors', "
            "headers: {'Content-Type': 'application/x-www-form-urlencoded'}, body: 'Position=500'})"
            ".catch(() => 0).finally(() => document.getElementById('f').submit());</script>"
            "</body></html>" % (base, base)).encode()

    class Site(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(page)))
            self.end_headers()
            self.wfile.write(page)

        def log_message(self, *args):
            pass
    site = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Site)
    threading.Thread(target=site.serve_forever, daemon=True).start()
    before = len(server.calls())
    browser.call("Page.navigate", session=True, url="http://127.0.0.1:%d/" % site.server_address[1])
    # The page posts its form as soon as it can; the answer is the next page.
    end = time.monotonic() + 15
    text = ""
    while time.monotonic() < end and "refused" not in text:
        time.sleep(0.2)
        text = browser.evaluate("document.body ? document.body.innerText : ''") or ""
    c.ok("A request from a web page of another site is refused." in text, "the refusal shown: %r" % text[:200])
    c.eq((stored("Speed") or "").strip(), "255", "Speed after another site's form")
    c.eq(motor_runs(server.calls()[before:]), [], "motor runs after another site's page")
    site.shutdown()

c.finish()
