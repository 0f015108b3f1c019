"""The program's life: Ctrl+C and WM_CLOSE to its hidden window end it (a running motor is
switched off first), a port already taken is said clearly, bad arguments too."""
import os
import socket
import subprocess
import time

from alpaca_harness import (Checks, Client, Server, STAGE, WINE, clear_server_choices, motor_runs,
                            store_settings)

c = Checks("alpaca_process")
store_settings()
clear_server_choices()

# Ctrl+C during a move: the motor off, then the end.
with Server() as server:
    f = Client(server.port)
    f.put("connected", "Connected=true")
    f.put("move", "Position=5000")
    time.sleep(0.2)
    status = server.interrupt()
    c.eq(status, 0, "exit status after Ctrl+C")
    c.ok("PEXTOR Alpaca Server stopped." in server.output(), "said it stopped: " + server.output())
    runs = motor_runs(server.calls())
    c.ok(len(runs) == 1 and runs[0][2] is not None and (runs[0][2] - runs[0][1]) < 2000000,
         "the motor was switched off at the end: %r" % runs)
    c.eq(server.calls()[-1][1] if server.calls() else None, "PEXTOR_Close", "last call")

# WM_CLOSE to the hidden window.
with Server() as server:
    helper = subprocess.run([WINE, os.path.join(STAGE, "close_server_window.exe")],
                            stdin=subprocess.DEVNULL, capture_output=True)
    c.eq(helper.returncode, 0, "the hidden window was found")
    try:
        c.eq(server.process.wait(timeout=10), 0, "exit status after WM_CLOSE")
    except subprocess.TimeoutExpired:
        c.ok(False, "the server did not end after WM_CLOSE")

# A port another program holds: a clear message and a failed exit.
with socket.socket() as taken:
    taken.bind(("127.0.0.1", 0))
    taken.listen(1)
    port = taken.getsockname()[1]
    server = Server(port=port, wait=False)
    try:
        status = server.process.wait(timeout=30)
        c.eq(status, 1, "exit status with the port taken")
        said = server.output()
        c.ok("PEXTOR Alpaca Server cannot serve on 127.0.0.1 port %d" % port in said and
             "Another program may be using the port" in said, "message: %r" % said)
    except subprocess.TimeoutExpired:
        c.ok(False, "the server kept running with its port taken")
    finally:
        server.stop()

# Arguments it does not know.
bad = Server("--colour", wait=False)
try:
    c.eq(bad.process.wait(timeout=30), 2, "exit status of an unknown argument")
    c.ok('Unknown argument "--colour"' in bad.output(), "message: %r" % bad.output())
finally:
    bad.stop()

c.finish()
