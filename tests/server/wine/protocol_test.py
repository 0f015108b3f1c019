"""The device and management API from Linux over 127.0.0.1, as the protocol's checker and its
clients use it: every member's answers and errors, the checker's own protocol checks, Halt
during a Move judged from the stand-in's log, a Move that waits for a run."""
import re
import sys
import time

from alpaca_harness import Checks, Client, Server, motor_runs, store_settings, clear_server_choices

c = Checks("alpaca_protocol")
KEYS_GET = ["Value", "ClientTransactionID", "ServerTransactionID", "ErrorNumber", "ErrorMessage"]
KEYS_PUT = KEYS_GET[1:]
VERSION = sys.argv[1] if len(sys.argv) > 1 else ""
last_server_transaction = [0]


def protocol(answer, what, value_expected=True, client_transaction=67890):
    """An answer of the protocol's: 200, JSON, the keys cased so, the ids."""
    with c.label(what):
        if not c.eq(answer.status, 200, "status"):
            print("   body: " + answer.text)
            return False
        c.eq(answer.headers.get("Content-Type"), "application/json", "Content-Type")
        c.eq(list(answer.json.keys()), KEYS_GET if value_expected else KEYS_PUT, "keys")
        c.eq(answer["ClientTransactionID"], client_transaction, "ClientTransactionID")
        server = answer["ServerTransactionID"]
        c.ok(isinstance(server, int) and server > last_server_transaction[0],
             "ServerTransactionID %r after %r" % (server, last_server_transaction[0]))
        last_server_transaction[0] = server
        return True


def value(client, member, expected, error=0, message=""):
    answer = client.get(member)
    if protocol(answer, "GET " + member):
        with c.label("GET " + member):
            c.eq(answer["Value"], expected, "Value")
            c.eq(answer["ErrorNumber"], error, "ErrorNumber")
            c.eq(answer["ErrorMessage"], message, "ErrorMessage")
    return answer


def put(client, member, form, error=0, message="", value_expected=False, **kw):
    answer = client.put(member, form + "&ClientID=123456&ClientTransactionID=67890", **kw)
    if protocol(answer, "PUT %s %s" % (member, form), value_expected):
        with c.label("PUT %s %s" % (member, form)):
            c.eq(answer["ErrorNumber"], error, "ErrorNumber")
            if isinstance(message, re.Pattern):
                c.ok(message.fullmatch(answer["ErrorMessage"]), "ErrorMessage %r" % answer["ErrorMessage"])
            else:
                c.eq(answer["ErrorMessage"], message, "ErrorMessage")
    return answer


def status(answer, expected, what):
    with c.label(what):
        c.ok(answer.status in expected, "status %d, expected one of %s: %s" % (
            answer.status, expected, answer.text.strip()))


NOT_IMPLEMENTED = " is not implemented in this driver."
store_settings()
clear_server_choices()

with Server() as server:
    f = Client(server.port)
    # Every GET before connecting: the driver's values and errors.
    value(f, "absolute", False)
    value(f, "ismoving", False)
    value(f, "maxincrement", 1000)
    value(f, "maxstep", 1000)
    position = f.get("position")
    if protocol(position, "GET position"):
        # The driver's answer: its estimate when it has one, else not implemented.
        c.ok((position["ErrorNumber"] == 0 and isinstance(position["Value"], int)) or
             (position["ErrorNumber"] == 1024 and position["Value"] == 0 and
              position["ErrorMessage"] == "Property Get Position" + NOT_IMPLEMENTED),
             "position: %r" % position.json)
    value(f, "stepsize", 0.0, 1024, "Property Get StepSize" + NOT_IMPLEMENTED)
    value(f, "tempcomp", False)
    value(f, "tempcompavailable", False)
    value(f, "temperature", 0.0, 1024, "Property Get Temperature" + NOT_IMPLEMENTED)
    value(f, "connected", False)
    value(f, "connecting", False)
    value(f, "description", "Pellanvord PEXTOR Focus Motor Controller")
    value(f, "driverversion", ".".join(VERSION.split(".")[:2]))
    value(f, "interfaceversion", 4)
    value(f, "name", "Pellanvord PEXTOR")
    value(f, "supportedactions", [])
    value(f, "driverinfo", "ASCOM PEXTOR Focuser Driver %s by Pellanvord" % VERSION)
    state = f.get("devicestate")
    if protocol(state, "GET devicestate"):
        items = state["Value"]
        c.ok(all(sorted(i.keys()) == ["Name", "Value"] for i in items), "devicestate items: %r" % items)
        names = [i["Name"] for i in items]
        c.ok("IsMoving" in names and "TimeStamp" in names, "devicestate names %r" % names)
        c.ok(set(names) <= {"IsMoving", "Position", "Temperature", "TimeStamp"}, "devicestate names %r" % names)

    # The PUT members.
    put(f, "tempcomp", "TempComp=false", 1024, "Property Let TempComp" + NOT_IMPLEMENTED)
    put(f, "action", "Action=Focus&Parameters=", 1036,
        'Method Action "Focus"' + NOT_IMPLEMENTED, value_expected=True)
    put(f, "commandblind", "Command=X&Raw=true", 1024, "Method CommandBlind" + NOT_IMPLEMENTED)
    put(f, "commandbool", "Command=X&Raw=false", 1024, "Method CommandBool" + NOT_IMPLEMENTED,
        value_expected=True)
    put(f, "commandstring", "Command=X&Raw=TRUE", 1024, "Method CommandString" + NOT_IMPLEMENTED,
        value_expected=True)
    put(f, "connect", "")
    value(f, "connected", True)
    value(f, "driverinfo", "ASCOM PEXTOR Focuser Driver %s by Pellanvord (simulated controller)" % VERSION)
    put(f, "disconnect", "")
    value(f, "connected", False)
    put(f, "connected", "Connected=True")
    value(f, "connected", True)
    put(f, "connected", "Connected=fAlSe")
    value(f, "connected", False)
    put(f, "connected", "Connected=true")
    before = len(server.calls())
    put(f, "halt", "")
    c.eq([call for _, call in server.calls()[before:]], ["PEXTOR_FocuserOff"], "Halt's calls")

    # The protocol checker's checks of paths, parameters and transaction numbers.
    for path in ["/api/v1/FOCUSER/0/name", "/api/v1/focuser/0/Name", "/api/v1/camera/0/name",
                 "/api/v1/focuser/-1/name", "/api/v1/focuser/99999/name", "/api/v1/focuser/A/name",
                 "/api/v1/focuser/1/name", "/api/v1/focuser/0/descrip", "/api/v2/focuser/0/name",
                 "/api/v1/focuser/0/name/x", "/management/v1/descrip", "/api/v1/focuser/0/"]:
        answer = f.request("GET", path)
        status(answer, (400,), "GET " + path)
        c.ok(answer.headers.get("Content-Type", "").startswith("text/plain"), "400 in plain text: " + path)
    status(f.request("PUT", "/api/v1/focuser/0/ismoving", body="ClientTransactionID=1"), (400,), "PUT ismoving")
    status(f.request("GET", "/api/v1/focuser/0/move"), (400,), "GET move")
    status(f.request("DELETE", "/api/v1/focuser/0/name"), (400,), "DELETE name")
    # An extra parameter is ignored; GET keys in any case, the transaction number round-trips.
    protocol(f.get("name", "ClientID=123456&ClientTransactionID=67890&Extra=1"), "extra parameter")
    protocol(f.get("name", "clientid=123456&clienttransactionid=67890"), "lower-case ids on GET")
    protocol(f.get("name", "CLIENTTRANSACTIONID=67890"), "upper-case id on GET")
    # PUT keys exactly as the protocol spells them: a lower-case id is not the id.
    protocol(f.put("halt", "clientid=123456&clienttransactionid=67890"), "lower-case ids on PUT",
             False, 0)
    for bad in ["", "%20", "-1", "asduio6fghZZ", "4294967296", "1.5"]:
        answer = f.get("name", "ClientID=%s&ClientTransactionID=%s" % (bad, bad))
        status(answer, (200, 400), "transaction id %r" % bad)
        if answer.status == 200:
            protocol(answer, "transaction id %r" % bad, True, 0)
    protocol(f.get("name", ""), "no ids", True, 0)
    # Connected= empty, a number, not a boolean: 400 (or 1025).
    for bad in ["", "123456", "asdqwe", "1"]:
        status(f.put("connected", "Connected=%s&ClientTransactionID=1" % bad), (400,), "Connected=%r" % bad)
    status(f.put("connected", "ClientTransactionID=1"), (400,), "Connected missing")
    status(f.put("connected", "connected=true"), (400,), "connected key cased wrongly")
    status(f.put("tempcomp", "TempComp=maybe"), (400,), "TempComp=maybe")
    status(f.put("commandblind", "Command=X"), (400,), "Raw missing")
    status(f.put("action", "Action=X"), (400,), "Parameters missing")
    before = len(server.calls())
    for bad in ["Position=abc", "pOSITION=1", "position=1", "Position=", "Position=1.5",
                "Position=2147483648", "Position=asduio6fghZZ", "ClientTransactionID=1"]:
        status(f.put("move", bad), (400,), "move " + bad)
    c.eq(motor_runs(server.calls()[before:]), [], "motor runs of refused moves")
    value(f, "ismoving", False)

    # Management.
    m = f.request("GET", "/management/apiversions?ClientTransactionID=67890")
    if protocol(m, "apiversions"):
        c.eq(m["Value"], [1], "apiversions")
    d = f.request("GET", "/management/v1/description?ClientTransactionID=67890")
    if protocol(d, "description"):
        c.eq(sorted(d["Value"].keys()), ["Location", "Manufacturer", "ManufacturerVersion", "ServerName"], "description keys")
        c.ok(all(d["Value"][k] for k in ["ServerName", "Manufacturer", "ManufacturerVersion"]), "description: %r" % d["Value"])
        c.eq(d["Value"]["ManufacturerVersion"], VERSION, "ManufacturerVersion")
    devices = f.request("GET", "/management/v1/configureddevices?ClientTransactionID=67890")
    unique = None
    if protocol(devices, "configureddevices"):
        c.eq(len(devices["Value"]), 1, "devices")
        device = devices["Value"][0]
        c.eq(device["DeviceType"], "Focuser", "DeviceType")
        c.eq(device["DeviceNumber"], 0, "DeviceNumber")
        c.eq(device["DeviceName"], "Pellanvord PEXTOR Focus Motor Controller", "DeviceName")
        unique = device["UniqueID"]
        c.ok(re.fullmatch(r"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}", unique),
             "UniqueID %r" % unique)

    # Setup pages; other setup paths are refused.
    for path in ["/setup", "/setup/v1/focuser/0/setup"]:
        page = f.request("GET", path)
        c.eq(page.status, 200, "GET " + path)
        c.ok(page.headers.get("Content-Type", "").startswith("text/html"), "html: " + path)
    c.ok(str(server.port) in f.request("GET", "/setup").text, "the server's page names its port")
    for path in ["/setup/v1/focuser/1/setup", "/setup/v1/camera/0/setup", "/setup/x", "/setup/v1/focuser/0/setup/x"]:
        c.eq(f.request("GET", path).status, 403, "GET " + path)
    c.eq(f.request("POST", "/setup/v1/focuser/0/setup", body="Speed=10&do=ok").status, 403, "form without token")
    c.eq(f.request("POST", "/setup/v1/focuser/0/setup", body="token=guess&Speed=10&do=ok").status, 403, "form with a wrong token")

    # A request from a web page of another site is refused, and the motor does not run.
    before = len(server.calls())
    for header in [{"Origin": "http://example.com"}, {"Origin": "null"},
                   {"Referer": "http://example.com/page"},
                   {"Origin": "http://127.0.0.1:%d@example.com" % server.port},
                   {"Origin": "http://127.0.0.1:%d" % (server.port + 1)}]:
        answer = f.put("move", "Position=100", headers=header)
        c.eq(answer.status, 403, "move with %r" % header)
    c.eq(motor_runs(server.calls()[before:]), [], "motor runs of cross-site moves")
    same = f.request("GET", "/api/v1/focuser/0/name", headers={"Origin": "http://127.0.0.1:%d" % server.port})
    c.eq(same.status, 200, "a page of the server itself")

    # Move returns once the motor runs; IsMoving reads True until the stop; the motor ran
    # the steps asked.
    before = len(server.calls())
    start = time.monotonic()
    put(f, "move", "Position=300")
    returned = time.monotonic() - start
    c.ok(returned < 0.25, "Move(300) returned after %.0f ms" % (returned * 1000))
    value(f, "ismoving", True)
    time.sleep(0.45)
    value(f, "ismoving", False)
    runs = motor_runs(server.calls()[before:])
    if c.eq(len(runs), 1, "runs of Move(300)"):
        call, on, off = runs[0]
        c.eq(call, "PEXTOR_FocuserForward", "direction")
        c.ok(off is not None and abs((off - on) / 1000 - 300) < 20, "Move(300) ran %s ms" %
             (None if off is None else (off - on) / 1000))

    # Halt 200 ms into Move(1000): the motor off within 50 ms of the request. The stand-in's
    # clock is not ours, so the bound is taken from its log alone: the run's length minus the
    # time from Move's answer (which came after the motor started) to Halt's request.
    before = len(server.calls())
    put(f, "move", "Position=1000")
    answered = time.monotonic()
    time.sleep(0.2)
    halt_sent = time.monotonic()
    halt = put(f, "halt", "")
    runs = motor_runs(server.calls()[before:])
    if c.eq(len(runs), 1, "runs of Move(1000) halted"):
        _, on, off = runs[0]
        if c.ok(off is not None, "the motor was switched off"):
            late = (off - on) / 1000.0 - (halt_sent - answered) * 1000.0
            print("Halt 200 ms into Move(1000): motor off at most %.1f ms after the request "
                  "(run %.1f ms; Halt answered in %.1f ms)" % (late, (off - on) / 1000.0,
                                                              halt.elapsed * 1000), flush=True)
            c.ok(late <= 50.0, "motor off %.1f ms after Halt's request" % late)
    value(f, "ismoving", False)

    # A Move while a run is in progress waits for its end, the server still answering.
    before = len(server.calls())
    put(f, "move", "Position=400")
    other = Client(server.port)
    import threading
    second = {}
    thread = threading.Thread(target=lambda: second.update(a=other.put("move", "Position=-200&ClientTransactionID=5")))
    thread.start()
    time.sleep(0.1)
    polled = f.get("ismoving")
    c.ok(polled.elapsed < 0.05, "ismoving during a waiting Move took %.1f ms" % (polled.elapsed * 1000))
    thread.join(5)
    c.eq(second.get("a") and second["a"].json["ErrorNumber"], 0, "the waiting Move")
    time.sleep(0.35)
    runs = motor_runs(server.calls()[before:])
    if c.eq([r[0] for r in runs], ["PEXTOR_FocuserForward", "PEXTOR_FocuserReverse"], "runs"):
        c.ok(runs[0][2] is not None and runs[0][2] <= runs[1][1], "the second run began after the first ended")
    other.close()

    # A disconnect after a Move lets the move run to its end, as the driver's own disconnect
    # does; the server answers the others meanwhile.
    before = len(server.calls())
    put(f, "move", "Position=300")
    other = Client(server.port)
    ended = {}
    thread = threading.Thread(target=lambda: ended.update(a=other.put("connected", "Connected=false")))
    thread.start()
    time.sleep(0.1)
    polled = f.get("ismoving")
    c.ok(polled.elapsed < 0.05 and polled["Value"] is True,
         "ismoving during a waiting disconnect: %r in %.1f ms" % (polled.json, polled.elapsed * 1000))
    thread.join(5)
    c.eq(ended.get("a") and ended["a"].json["ErrorNumber"], 0, "the waiting disconnect")
    runs = motor_runs(server.calls()[before:])
    c.ok(len(runs) == 1 and runs[0][2] is not None and abs((runs[0][2] - runs[0][1]) / 1000 - 300) < 20,
         "the move ran its 300 ms: %r" % runs)
    value(f, "connected", False)
    put(f, "connected", "Connected=true")
    other.close()

    # The driver's other numbers in the driver range, its description unchanged.
    store_settings(Speed=None)
    put(f, "move", "Position=100", 0x80D,
        'Type mismatch: the setting "Speed" is not stored. Open the driver\'s setup dialog and press OK.')
    store_settings(LongestMove="100")
    put(f, "move", "Position=500", 0x500, re.compile(r'Method Move Position 500 is out of range: the option "LongestMove" allows at most 100 ms in either direction\.'))
    store_settings()
    put(f, "move", "Position=-2147483648", 0x500, re.compile(r"Method Move Position -2147483648 is out of range.*"))
    put(f, "disconnect", "")
    f.close()

# A controller that is not there: the driver's not-connected error, 0x80040401 → 1025. The
# unique id stays the same from one run to the next.
with Server(env={"PEXTOR_SIM_PRESENT": "0"}) as absent:
    a = Client(absent.port)
    last_server_transaction[0] = 0
    put(a, "connect", "", 1025, "Method Connect The PEXTOR is not connected.")
    devices = a.request("GET", "/management/v1/configureddevices")
    c.eq(devices["Value"][0]["UniqueID"], unique, "UniqueID at the next start")
    c.eq(devices["ServerTransactionID"], 2, "ServerTransactionID counts from 1 per run")
    a.close()

c.finish()
