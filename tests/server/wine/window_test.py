"""The server's window on a private X server: where it serves, who may connect, the requests
and the errors, as the user sees them (a screenshot); closing it stops the server. Starts
Xvfb and then runs itself again inside a Wine session on that display."""
import os
import subprocess
import sys
import tempfile
import time

if not os.environ.get("PEXTOR_IN_SESSION"):
    here = os.path.dirname(os.path.abspath(__file__))
    display_file = tempfile.NamedTemporaryFile(delete=False)
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(display_file.fileno()), "-screen", "0",
                             "1024x768x24", "-nolisten", "tcp"], pass_fds=(display_file.fileno(),),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(200):
            number = open(display_file.name).read().strip()
            if number:
                break
            time.sleep(0.05)
        env = dict(os.environ, DISPLAY=":" + number, PEXTOR_IN_SESSION="1")
        session = os.path.join(here, "..", "..", "support", "wine-run.sh")
        status = subprocess.call(["bash", session, os.environ["PEXTOR_SERVER_PREFIX"], sys.executable,
                                  os.path.abspath(__file__)] + sys.argv[1:], env=env)
    finally:
        xvfb.terminate()
        xvfb.wait()
        os.unlink(display_file.name)
    sys.exit(status)

from alpaca_harness import STAGE, WINE, Checks, Client, Server, clear_server_choices, store_settings

c = Checks("alpaca_window")
shots = os.environ.get("PEXTOR_SERVER_SHOTS") or os.getcwd()
store_settings()
clear_server_choices()
helper = os.path.join(STAGE, "close_server_window.exe")


def show():
    return subprocess.run([WINE, helper, "--show"], stdin=subprocess.DEVNULL, capture_output=True,
                          text=True).stdout


with Server(window=True) as server:
    f = Client(server.port)
    f.get("name")
    f.put("connected", "Connected=true")
    f.put("move", "Position=200")
    f.request("GET", "/api/v1/FOCUSER/0/name")
    f.put("connected", "Connected=false")
    time.sleep(1.5)
    shown = show()
    c.ok("Serves the focuser at http://127.0.0.1:%d/" % server.port in shown, "where: %r" % shown)
    c.ok("Only programs on this computer may connect." in shown, "who")
    c.ok("Button: Other computers may connect\n" in shown, "the network check box unticked")
    c.ok(any(l.startswith("line: ") and "PUT /api/v1/focuser/0/move 200" in l for l in shown.splitlines()),
         "the move among the requests")
    c.ok(any("GET /api/v1/FOCUSER/0/name 400: The protocol's paths are in lower case." in l
             for l in shown.splitlines()), "the error among the errors")
    subprocess.run(["/usr/bin/import", "-window", "root", "-crop", "660x440+0+0", "+repage",
                    os.path.join(shots, "alpaca-server-window.png")], check=False)
    closed = subprocess.run([WINE, helper], stdin=subprocess.DEVNULL).returncode
    c.eq(closed, 0, "the window found")
    try:
        c.eq(server.process.wait(timeout=10), 0, "exit status after closing the window")
    except subprocess.TimeoutExpired:
        c.ok(False, "the server did not end when its window closed")

c.finish()
