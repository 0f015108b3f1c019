"""Bad input and load, over real sockets: headers over 8 KB (431), a body over 64 KB (413),
64 connections at once, a connection idle 30 s closed, a client sending a byte a second
holding nobody, keep-alive; and ten clients polling during moves (the figures printed)."""
import socket
import statistics
import threading
import time

from alpaca_harness import Checks, Client, Server, clear_server_choices, store_settings

c = Checks("alpaca_limits")


def raw(port, data, timeout=10):
    """Sends data on a fresh connection; the status line of the answer (or None)."""
    with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
        try:
            s.sendall(data)
        except OSError:
            pass
        answer = b""
        try:
            while b"\r\n" not in answer:
                chunk = s.recv(4096)
                if not chunk:
                    break
                answer += chunk
        except OSError:
            pass
        return answer.split(b"\r\n", 1)[0].decode("latin-1") if answer else None


def closed_after(s, limit):
    """Seconds until the server closes the connection (None if it did not within limit)."""
    start = time.monotonic()
    s.settimeout(limit)
    try:
        while s.recv(4096):
            pass
        return time.monotonic() - start
    except socket.timeout:
        return None
    except OSError:
        return time.monotonic() - start


store_settings()
clear_server_choices()
with Server() as server:
    port = server.port
    # The idle and the slow client run beside the rest: each takes 30 s.
    idle = socket.create_connection(("127.0.0.1", port))
    idle_result = {}
    idle_thread = threading.Thread(target=lambda: idle_result.update(t=closed_after(idle, 45)))
    idle_thread.start()
    slow = socket.create_connection(("127.0.0.1", port))
    slow_result = {}

    def trickle():
        start = time.monotonic()
        request = b"GET /api/v1/focuser/0/name HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + b"a" * 100
        try:
            for byte in request:
                slow.send(bytes([byte]))
                time.sleep(1)
        except OSError:
            slow_result["t"] = time.monotonic() - start
    slow_thread = threading.Thread(target=trickle)
    slow_thread.start()
    time.sleep(1.5)

    # Keep-alive: two requests on one connection.
    f = Client(port)
    first = f.get("name")
    sock = f.connection.sock
    second = f.get("name")
    c.ok(first.status == 200 and second.status == 200 and f.connection.sock is sock,
         "two requests on one connection")
    c.ok(second.elapsed < 0.1, "served beside the slow client in %.1f ms" % (second.elapsed * 1000))

    # Request line and headers: 8 KB at most.
    header = lambda n: (b"GET /api/v1/focuser/0/name HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " +
                        b"a" * n + b"\r\n\r\n")
    c.eq(raw(port, header(7 * 1024)), "HTTP/1.1 200 OK", "headers of 7 KB")
    c.eq(raw(port, header(9 * 1024)), "HTTP/1.1 431 Request Header Fields Too Large", "headers of 9 KB")
    c.eq(raw(port, b"GET /api/v1/focuser/0/name?" + b"a" * 9000 + b" HTTP/1.1\r\nHost: x\r\n\r\n"),
         "HTTP/1.1 431 Request Header Fields Too Large", "a request line of 9 KB")
    # Body: 64 KB at most, told by its length or found while reading a chunked one.
    body = lambda n: (b"PUT /api/v1/focuser/0/halt HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                      b"application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n" % n + b"a" * n)
    c.eq(raw(port, body(60 * 1024)), "HTTP/1.1 200 OK", "a body of 60 KB")
    c.eq(raw(port, body(70 * 1024)), "HTTP/1.1 413 Payload Too Large", "a body of 70 KB")
    chunk = b"%x\r\n" % (16 * 1024) + b"a" * (16 * 1024) + b"\r\n"
    c.eq(raw(port, b"PUT /api/v1/focuser/0/halt HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: "
                   b"chunked\r\n\r\n" + chunk * 5 + b"0\r\n\r\n"),
         "HTTP/1.1 413 Payload Too Large", "a chunked body of 80 KB")
    c.eq(raw(port, b"NOT HTTP AT ALL\r\n\r\n"), "HTTP/1.1 400 Bad Request", "not HTTP")
    c.eq(raw(port, b"GET /api/v1/focuser/0/name HTTP/1.1\r\nHost: x\r\nContent-Length: -5\r\n\r\n"),
         "HTTP/1.1 400 Bad Request", "a negative length")

    # 64 connections at once: the 65th waits until one closes, nothing breaks.
    held = [Client(port) for _ in range(61)]  # with the idle, the slow one and f: 64
    for h in held:
        h.get("name")
    waiting = socket.create_connection(("127.0.0.1", port), timeout=3)
    waiting.sendall(b"GET /api/v1/focuser/0/name HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    waiting.settimeout(1.5)
    try:
        early = waiting.recv(100)
    except socket.timeout:
        early = None
    c.eq(early, None, "an answer to the 65th connection while 64 are open")
    held.pop().close()
    waiting.settimeout(5)
    try:
        late = waiting.recv(100)
    except socket.timeout:
        late = b""
    c.ok(late.startswith(b"HTTP/1.1 200"), "the 65th answered once one closed: %r" % late[:40])
    waiting.close()
    for h in held:
        h.close()

    # Ten clients poll ismoving and position ten times a second during moves.
    mover = Client(port)
    mover.put("connected", "Connected=true")
    stop = threading.Event()
    times = []
    lock = threading.Lock()

    def poll():
        client = Client(port)
        while not stop.is_set():
            for member in ("ismoving", "position"):
                answer = client.get(member)
                with lock:
                    times.append((answer.elapsed, answer.status))
            time.sleep(0.1)
        client.close()
    pollers = [threading.Thread(target=poll) for _ in range(10)]
    for p in pollers:
        p.start()
    move_times = []
    for steps in (1000, -1000, 800, -800):
        answer = mover.put("move", "Position=%d" % steps)
        move_times.append(answer.elapsed)
        while mover.get("ismoving")["Value"]:
            time.sleep(0.05)
    stop.set()
    for p in pollers:
        p.join()
    elapsed = sorted(t for t, _ in times)
    c.ok(all(s == 200 for _, s in times), "every poll answered 200")
    print("ten clients polling during 3.6 s of moves: %d requests, median %.1f ms, "
          "99th percentile %.1f ms, slowest %.1f ms, over 100 ms: %d; Move answered in %s ms"
          % (len(elapsed), statistics.median(elapsed) * 1000,
             elapsed[int(len(elapsed) * 0.99) - 1] * 1000, elapsed[-1] * 1000,
             sum(1 for t in elapsed if t > 0.1), ", ".join("%.1f" % (t * 1000) for t in move_times)),
          flush=True)
    mover.put("connected", "Connected=false")
    mover.close()

    idle_thread.join()
    slow_thread.join(60)
    t = idle_result.get("t")
    c.ok(t is not None and 29 <= t <= 36, "an idle connection closed after %s s" % t)
    t = slow_result.get("t")
    c.ok(t is not None and 28 <= t <= 37, "a byte-a-second client cut off after %s s" % t)
    print("idle connection closed after %.1f s; byte-a-second client after %.1f s"
          % (idle_result.get("t") or -1, slow_result.get("t") or -1), flush=True)
    c.eq(Client(port).get("name").status, 200, "serving after all of it")
    f.close()

c.finish()
