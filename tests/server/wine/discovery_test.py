"""Discovery from a Linux UDP socket: the question answered with the server's port, on a
socket others may share; only on the loopback address unless other computers may connect."""
import json
import socket

from alpaca_harness import Checks, Client, Server, clear_server_choices, free_port, store_settings

c = Checks("alpaca_discovery")


def ask(address, port, datagram=b"alpacadiscovery1", wait=2.0):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.settimeout(wait)
        s.sendto(datagram, (address, port))
        try:
            answer, sender = s.recvfrom(1024)
            return answer, sender
        except socket.timeout:
            return None, None


def this_computers_address():
    """An address of this computer other than loopback, if it has one."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        try:
            s.connect(("192.0.2.1", 9))
            address = s.getsockname()[0]
        except OSError:
            return None
    return None if address.startswith("127.") else address


store_settings()
clear_server_choices()
shared = free_port(socket.SOCK_DGRAM)
with Server(discovery_port=shared) as server:
    answer, sender = ask("127.0.0.1", shared)
    if c.ok(answer is not None, "no answer to the question"):
        c.eq(json.loads(answer), {"AlpacaPort": server.port}, "answer")
        c.ok(all(32 <= b < 127 for b in answer), "no control characters: %r" % answer)
        c.eq(sender, ("127.0.0.1", shared), "answered from")
    answer, _ = ask("127.0.0.1", shared, b"\x00\x00alpacadiscovery1 padded")
    c.ok(answer is not None and json.loads(answer) == {"AlpacaPort": server.port}, "padded question: %r" % answer)
    answer, _ = ask("127.0.0.1", shared, b"alpacadiscovery", 0.5)
    c.eq(answer, None, "answer to another datagram")
    # The socket is shareable: another responder (here a Linux socket with SO_REUSEADDR, and a
    # second server) binds the same port while the first serves.
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as other:
        other.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            other.bind(("127.0.0.1", shared))
            c.ok(True, "")
        except OSError as error:
            c.ok(False, "another socket could not share the discovery port: %s" % error)
    with Server(discovery_port=shared) as second:
        c.ok("Discovery is off" not in second.output(), "the second server's discovery")
        c.eq(Client(second.port).get("name").status, 200, "the second server serves")
    # Only this computer: not on another address.
    address = this_computers_address()
    if address:
        answer, _ = ask(address, shared, wait=0.5)
        c.eq(answer, None, "answer on %s while only this computer is served" % address)
        try:
            socket.create_connection((address, server.port), timeout=1).close()
            c.ok(False, "HTTP reachable on %s while only this computer is served" % address)
        except OSError:
            c.ok(True, "")
    else:
        print("This computer has no address but loopback: the network checks are left out.")

# Other computers may connect (--network): discovery and HTTP on every interface; the allow
# list refuses the addresses not on it.
address = this_computers_address()
if address:
    with Server("--network") as server:
        answer, _ = ask(address, server.discovery_port)
        c.ok(answer is not None and json.loads(answer) == {"AlpacaPort": server.port},
             "answer on %s with network access: %r" % (address, answer))
        c.eq(Client(server.port, host=address).get("name").status, 200, "HTTP on " + address)
        c.eq(Client(server.port).get("name").status, 200, "HTTP on 127.0.0.1")
    from alpaca_harness import reg_import, PROFILE_KEY
    elsewhere = "198.51.100.0/24" if address.startswith("192.") else "192.0.2.0/24"
    reg_import(["[%s\\AlpacaServer]" % PROFILE_KEY, '"AllowedAddresses"="%s"' % elsewhere])
    with Server("--network") as server:
        refused = Client(server.port, host=address).get("name")
        c.eq(refused.status, 403, "HTTP from %s, not on the list" % address)
        c.eq(Client(server.port).get("name").status, 200, "HTTP from this computer with a list")
    reg_import(["[%s\\AlpacaServer]" % PROFILE_KEY, '"AllowedAddresses"="%s"' % address])
    with Server("--network") as server:
        c.eq(Client(server.port, host=address).get("name").status, 200, "HTTP from %s, on the list" % address)
    clear_server_choices()

c.finish()
