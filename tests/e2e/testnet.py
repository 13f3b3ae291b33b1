"""A private network for the end-to-end tests: a network and mount namespace where the
directory's host name points at 127.0.0.1, a throwaway test CA is the only trusted root, and a
small HTTPS server on 127.0.0.1:443 answers each path from a script and records every request."""

import json
import os
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DIRECTORY_HOST = "directory.spineservices.nhs.uk"
SKIP = 77  # CTest SKIP_RETURN_CODE


def skip(why):
    print(f"SKIPPED: {why}")
    sys.exit(SKIP)


def enter_private_network():
    """Re-runs this script inside `unshare -mn` (or returns when already inside), then brings up
    the loopback interface. Skips when that is not possible here."""
    if os.environ.get("WM_E2E_INSIDE") != "1":
        if os.geteuid() != 0:
            skip("not run as root, so no private network and mount namespace (unshare -mn)")
        # What the case does first inside: a chroot or container may allow the namespaces and
        # still refuse the mounts.
        check = subprocess.run(["unshare", "-mn", "sh", "-c",
                                "mount --make-rprivate / && ip link set lo up"],
                               capture_output=True, text=True)
        if check.returncode != 0:
            skip("this machine refuses a private network and mount namespace (unshare -mn): "
                 + (check.stderr.strip().splitlines() or ["no reason given"])[-1])
        env = dict(os.environ, WM_E2E_INSIDE="1")
        done = subprocess.run(["unshare", "-mn", "--", sys.executable] + sys.argv, env=env)
        sys.exit(done.returncode)
    run(["mount", "--make-rprivate", "/"])
    run(["ip", "link", "set", "lo", "up"])


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, capture_output=True, **kw)


def bind_over(source, target):
    run(["mount", "--bind", source, target])


class Certificates:
    """A test CA trusted in place of the system's roots, and server certificates it signs."""

    def __init__(self, folder, existing=False):
        """A new CA in `folder`, or with `existing` the one made there before."""
        self.folder = folder
        self.ca_key = os.path.join(folder, "ca.key")
        self.ca_cert = os.path.join(folder, "ca.pem")
        if existing:
            return
        # The authority signs with RSA: wine's certificate check refuses an ECDSA signature
        # whose numbers are shorter than their full width (about one certificate in a hundred),
        # which would fail a look-up under wine at random.
        run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", self.ca_key,
             "-out", self.ca_cert, "-days", "2", "-subj", "/CN=Wendmark Test CA",
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign"])

    def server(self, host):
        """Key and certificate files for a server certificate valid for `host`."""
        key = os.path.join(self.folder, f"{host}.key")
        csr = os.path.join(self.folder, f"{host}.csr")
        cert = os.path.join(self.folder, f"{host}.pem")
        ext = os.path.join(self.folder, f"{host}.ext")
        with open(ext, "w") as f:
            f.write(f"subjectAltName=DNS:{host}\nbasicConstraints=CA:FALSE\n"
                    "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n")
        run(["openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
             "-nodes", "-keyout", key, "-out", csr, "-subj", f"/CN={host}"])
        run(["openssl", "x509", "-req", "-in", csr, "-CA", self.ca_cert, "-CAkey", self.ca_key,
             "-CAcreateserial", "-days", "2", "-out", cert, "-extfile", ext])
        return key, cert

    def install(self, system_roots=False):
        """Makes the test CA the only root that the system trusts (in this namespace), or with
        `system_roots` one more beside the roots that this machine trusts, laid out as the
        system's tools lay them out: one file per root, hash-named links, and the bundle of all."""
        certs = os.path.join(self.folder, "certs")
        os.mkdir(certs)
        with open(self.ca_cert, "rb") as f:
            pem = f.read()
        roots = system_root_certificates() if system_roots else []
        for i, root in enumerate(roots):
            with open(os.path.join(certs, f"system-root-{i}.pem"), "wb") as f:
                f.write(root)
        with open(os.path.join(certs, "wendmark-test-ca.pem"), "wb") as f:
            f.write(pem)
        run(["openssl", "rehash", certs])
        # Written after the links: the bundle holds more than one certificate and gets none.
        with open(os.path.join(certs, "ca-certificates.crt"), "wb") as f:
            f.write(b"".join(roots) + pem)
        bind_over(certs, "/etc/ssl/certs")


def system_root_certificates(bundle="/etc/ssl/certs/ca-certificates.crt"):
    """The PEM certificates of this machine's bundle of trusted roots, each on its own."""
    end = b"-----END CERTIFICATE-----\n"
    with open(bundle, "rb") as f:
        text = f.read()
    return [part.strip(b"\n") + b"\n" + end for part in text.split(end) if b"BEGIN" in part]


def point_host_at_loopback(folder):
    hosts = os.path.join(folder, "hosts")
    with open(hosts, "w") as f:
        f.write(f"127.0.0.1 localhost\n127.0.0.1 {DIRECTORY_HOST}\n")
    bind_over(hosts, "/etc/hosts")


def add_host(folder, host, address):
    """Adds a name to the private namespace's hosts file (made by point_host_at_loopback in
    `folder`); any address in 127.0.0.0/8 reaches the loopback interface."""
    with open(os.path.join(folder, "hosts"), "a") as f:
        f.write(f"{address} {host}\n")


# Scripted answers. Each takes the request handler and writes the raw answer itself, so that
# status lines, headers and framing are exactly as the test means them.

def answer(status, body=b"", headers=()):
    def send(h):
        head = f"HTTP/1.1 {status}\r\n"
        for name, value in headers:
            head += f"{name}: {value}\r\n"
        head += f"Content-Length: {len(body)}\r\n\r\n"
        h.wfile.write(head.encode("latin-1") + body)
        h.wfile.flush()
    return send


def chunked(status, body, size=65536, headers=()):
    def send(h):
        head = f"HTTP/1.1 {status}\r\nTransfer-Encoding: chunked\r\n"
        for name, value in headers:
            head += f"{name}: {value}\r\n"
        h.wfile.write((head + "\r\n").encode("latin-1"))
        for i in range(0, len(body), size):
            part = body[i:i + size]
            h.wfile.write(b"%x\r\n" % len(part) + part + b"\r\n")
        h.wfile.write(b"0\r\n\r\n")
        h.wfile.flush()
    return send


def redirect(status, location, body=b""):
    return answer(status, body, [("Location", location), ("Content-Type", "text/html")])


def slow(status, first, total, interval=0.5):
    """Headers and `first` at once, then one byte every `interval` seconds up to `total`."""
    def send(h):
        h.wfile.write(f"HTTP/1.1 {status}\r\nContent-Length: {total}\r\n\r\n"
                      .encode("latin-1") + first)
        h.wfile.flush()
        for _ in range(total - len(first)):
            time.sleep(interval)
            h.wfile.write(b"x")
            h.wfile.flush()
    return send


def raw(data):
    """Sends the bytes as they are and closes the connection."""
    def send(h):
        h.wfile.write(data)
        h.wfile.flush()
        h.close_connection = True
    return send


def unframed(status, body, tls_close=True, version="HTTP/1.1", headers=()):
    """An answer without a length: the body ends where the connection does. With `tls_close`
    the server ends TLS properly (close_notify) before closing; without, the connection just
    drops, which a client cannot tell from a cut."""
    def send(h):
        head = f"{version} {status}\r\n"
        if version == "HTTP/1.1":
            head += "Connection: close\r\n"
        for name, value in headers:
            head += f"{name}: {value}\r\n"
        h.wfile.write((head + "\r\n").encode("latin-1") + body)
        h.wfile.flush()
        h.close_connection = True
        if tls_close:
            # Sends close_notify and closes without waiting for the client's: a client need
            # not answer it, and some wait for the connection to close first.
            h.connection.setblocking(False)
            try:
                h.connection.unwrap()
            except (ssl.SSLError, OSError):
                pass
    return send


def delayed(seconds, then):
    """Waits before giving the answer `then`."""
    def send(h):
        time.sleep(seconds)
        then(h)
    return send


def silent(seconds):
    """Reads the request and sends nothing for a while."""
    def send(h):
        time.sleep(seconds)
        h.close_connection = True
    return send


class _Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.server.record(self)
        route = self.server.routes.get(self.path)
        if route is None:
            route = answer("404 Not Found", b"no such test path\n")
        try:
            route(self)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            self.close_connection = True

    def log_message(self, *args):
        pass


class _Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def finish_request(self, request, client_address):
        # Each answer goes out at once, as a real server's would; otherwise a small answer
        # written while the client has not yet acknowledged the session tickets waits for its
        # delayed acknowledgement, 40 ms on Linux.
        request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        if self.context is None:
            self.RequestHandlerClass(request, client_address, self)
            return
        # The handshake runs on the connection's own thread; a refused one is recorded.
        try:
            tls = self.context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError) as e:
            self.log_event({"tls_error": str(e)})
            return
        self.RequestHandlerClass(tls, client_address, self)

    def record(self, h):
        self.log_event({
            "line": h.requestline,
            "path": h.path,
            "headers": [[k, v] for k, v in h.headers.items()],
            "alpn": self.context and h.connection.selected_alpn_protocol(),
            "tls": self.context and h.connection.version(),
        })

    def log_event(self, event):
        with self.lock, open(self.log_path, "a") as f:
            f.write(json.dumps(event) + "\n")

    def handle_error(self, request, client_address):
        pass


class HttpsServer:
    """Serves `routes` (path with query -> answer) over HTTPS on 127.0.0.1:443 (or another
    loopback `address`) and records each request as one JSON line in `log_path`. Without key
    and certificate: plain HTTP on port 80."""

    def __init__(self, key, cert, routes, log_path, address="127.0.0.1"):
        context = None
        if key is not None:
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(cert, key)
            # Offered so that a client asking for HTTP/2 would get it.
            context.set_alpn_protocols(["h2", "http/1.1"])
        self.server = _Server((address, 443 if context else 80), _Handler)
        self.server.context = context
        self.server.routes = routes
        self.server.log_path = log_path
        self.server.lock = threading.Lock()
        open(log_path, "w").close()
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def events(self):
        with self.server.lock, open(self.server.log_path) as f:
            return [json.loads(line) for line in f if line.strip()]

    def requests(self):
        return [e for e in self.events() if "line" in e]

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def make_world(host_for_certificate=DIRECTORY_HOST, untrusted=False, system_roots=False):
    """Enters the private network and returns (work folder, server key and cert). An untrusted
    server certificate comes from a second authority that is not installed. With `system_roots`
    the machine's own roots stay trusted beside the test CA."""
    enter_private_network()
    folder = tempfile.mkdtemp(prefix="wendmark-e2e-")
    certs = Certificates(folder)
    signer = certs
    if untrusted:
        os.mkdir(os.path.join(folder, "other"))
        signer = Certificates(os.path.join(folder, "other"))
    key, cert = signer.server(host_for_certificate)
    certs.install(system_roots)
    point_host_at_loopback(folder)
    # Name resolution must now give the loopback address for the directory's host.
    if socket.gethostbyname(DIRECTORY_HOST) != "127.0.0.1":
        raise RuntimeError("the hosts file in the private namespace is not in effect")
    return folder, key, cert
