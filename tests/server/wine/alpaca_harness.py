"""What the server's tests share: the server run under Wine, an HTTP client of the protocol
(Python's standard library only), the stand-in's log, the driver's profile in the prefix, and
checks that report as the project's test programs do:
"<file>:<line>: Test failed: <message>" and "<program>: <N> tests executed, <M> failures".

Environment (set by CMake): PEXTOR_WINE (the loader of the build's bitness), PEXTOR_STAGE
(the folder with PEXTOR_Alpaca_Server.exe and the stand-in), WINEPREFIX (the session's).
"""
import contextlib
import http.client
import inspect
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time

WINE = os.environ.get("PEXTOR_WINE", "wine")
STAGE = os.environ.get("PEXTOR_STAGE", ".")
EXE = os.path.join(STAGE, "PEXTOR_Alpaca_Server.exe")
PROFILE_KEY = r"HKEY_LOCAL_MACHINE\SOFTWARE\ASCOM\Focuser Drivers\PEXTOR.Focuser"
SETTINGS = {"Speed": "200", "Reversed": "0", "PWMFreq": "3", "LEDEnabled": "1"}
OPTIONS = ("AsynchronousMove", "DiagnosticLog", "LongestMove")


class Checks:
    def __init__(self, program):
        self.program = program
        self.executed = 0
        self.failures = 0
        self.context = []

    def ok(self, condition, message, depth=1):
        self.executed += 1
        if not condition:
            self.failures += 1
            frame = inspect.stack()[depth]
            labels = "".join("[%s] " % c for c in self.context)
            print("%s:%d: Test failed: %s%s" % (os.path.basename(frame.filename), frame.lineno,
                                                labels, message), flush=True)
        return bool(condition)

    def eq(self, actual, expected, what):
        return self.ok(actual == expected, "%s: %r, expected %r" % (what, actual, expected), 2)

    @contextlib.contextmanager
    def label(self, text):
        self.context.append(text)
        try:
            yield
        finally:
            self.context.pop()

    def finish(self):
        print("%s: %d tests executed, %d failures" % (self.program, self.executed, self.failures),
              flush=True)
        sys.exit(1 if self.failures else 0)


def free_port(kind=socket.SOCK_STREAM):
    with socket.socket(socket.AF_INET, kind) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def reg_import(lines):
    """Writes REGEDIT4 lines into the prefix's registry (the driver's profile is 32-bit)."""
    with tempfile.NamedTemporaryFile("w", suffix=".reg", delete=False, newline="") as f:
        f.write("REGEDIT4\r\n\r\n" + "".join(l + "\r\n" for l in lines))
        name = f.name
    try:
        subprocess.run([WINE, "reg", "import", wine_path(name), "/reg:32"], check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
    finally:
        os.unlink(name)


def store_settings(**values):
    """The four settings (as the dialog's OK leaves them), the options cleared, then values."""
    merged = dict(SETTINGS)
    merged.update(values)
    lines = ["[%s]" % PROFILE_KEY] + ['"%s"=-' % o for o in OPTIONS]
    for name, value in merged.items():
        lines.append('"%s"=-' % name if value is None else '"%s"="%s"' % (name, value))
    reg_import(lines)


def clear_server_choices():
    reg_import(["[-%s\\AlpacaServer]" % PROFILE_KEY])


def stored(name, subkey=""):
    key = PROFILE_KEY + ("\\" + subkey if subkey else "")
    out = subprocess.run([WINE, "reg", "query", key, "/v", name, "/reg:32"],
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True).stdout
    for line in out.replace("\r", "").splitlines():
        parts = line.split(None, 2)
        if len(parts) >= 2 and parts[0] == name:
            return parts[2] if len(parts) == 3 else ""
    return None


def sim_log(path):
    """The stand-in's log: [(microseconds, "EntryPoint args")]."""
    if not os.path.exists(path):
        return []
    calls = []
    with open(path) as f:
        for line in f:
            parts = line.strip().split(" ", 1)
            if len(parts) == 2 and parts[0].isdigit():
                calls.append((int(parts[0]), parts[1]))
    return calls


def motor_runs(calls):
    """Each run of the motor: (direction call, its time, the next FocuserOff's time or None)."""
    runs = []
    for i, (t, call) in enumerate(calls):
        if call in ("PEXTOR_FocuserForward", "PEXTOR_FocuserReverse"):
            off = next((u for u, c in calls[i + 1:] if c == "PEXTOR_FocuserOff"), None)
            runs.append((call, t, off))
    return runs


class Server:
    """PEXTOR_Alpaca_Server.exe under Wine, ended (Ctrl+C, then kill) however the test ends."""

    def __init__(self, *arguments, window=False, env=None, port=None, discovery_port=None,
                 wait=True):
        self.port = port or free_port()
        self.discovery_port = discovery_port or free_port(socket.SOCK_DGRAM)
        self.folder = tempfile.mkdtemp(prefix="alpaca-server-")
        self.log = os.path.join(self.folder, "sim.log")
        environment = dict(os.environ)
        environment["PEXTOR_SIM_LOG"] = self.log
        environment.update(env or {})
        command = [WINE, EXE, "--port", str(self.port), "--discovery-port",
                   str(self.discovery_port)] + list(arguments)
        if not window:
            command.append("--no-window")
        self.out_path = os.path.join(self.folder, "out.txt")
        self.err_path = os.path.join(self.folder, "err.txt")
        self.process = subprocess.Popen(command, env=environment, stdin=subprocess.DEVNULL,
                                        stdout=open(self.out_path, "w"),
                                        stderr=open(self.err_path, "w"))
        if wait:
            self.wait_serving()

    def wait_serving(self, seconds=30):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.process.poll() is not None:
                raise RuntimeError("the server ended at its start: " + self.output())
            with contextlib.suppress(OSError):
                socket.create_connection(("127.0.0.1", self.port), timeout=0.5).close()
                return
            time.sleep(0.1)
        raise RuntimeError("the server did not serve within %d s" % seconds)

    def output(self):
        return open(self.out_path).read() + open(self.err_path).read()

    def calls(self):
        return sim_log(self.log)

    def interrupt(self, seconds=10):
        """Ctrl+C; the exit status, or None when it did not end."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGINT)
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.process.poll() is None and self.interrupt() is None:
            self.process.kill()
            self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


class Answer:
    def __init__(self, status, headers, body, elapsed):
        self.status = status
        self.headers = headers
        self.body = body
        self.elapsed = elapsed
        self.json = None
        if headers.get("Content-Type", "").startswith("application/json"):
            self.json = json.loads(body)

    @property
    def text(self):
        return self.body.decode("utf-8", "replace")

    def __getitem__(self, key):
        return self.json[key]


class Client:
    """One keep-alive connection to the server, as a program on another computer talks."""

    def __init__(self, port, host="127.0.0.1", timeout=10):
        self.connection = http.client.HTTPConnection(host, port, timeout=timeout)

    def request(self, method, path, body=None, headers=None):
        head = dict(headers or {})
        if body is not None:
            head.setdefault("Content-Type", "application/x-www-form-urlencoded")
        start = time.monotonic()
        self.connection.request(method, path, body=body, headers=head)
        response = self.connection.getresponse()
        data = response.read()
        elapsed = time.monotonic() - start
        return Answer(response.status, dict(response.getheaders()), data, elapsed)

    def get(self, member, query="ClientID=123456&ClientTransactionID=67890", **kw):
        return self.request("GET", "/api/v1/focuser/0/%s%s" % (member, "?" + query if query else ""),
                            **kw)

    def put(self, member, form="ClientID=123456&ClientTransactionID=67890", **kw):
        return self.request("PUT", "/api/v1/focuser/0/" + member, body=form, **kw)

    def close(self):
        self.connection.close()
