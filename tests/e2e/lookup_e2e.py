#!/usr/bin/env python3
"""End-to-end cases of the organisation look-up: the real `wendmark` (or the probe program that
calls the HTTPS client directly) against a scripted HTTPS server in a private network.

  lookup_e2e.py --wendmark PATH --case lookup_ok
  lookup_e2e.py --probe PATH --case probe_gzip
  lookup_e2e.py --wendmark wendmark.exe --wine-template PREFIX --case lookup_ok

With --wine-template the program is a Windows one: each run gets a copy of that wine prefix,
whose wine server starts inside the private network and ends with the run.
"""

import argparse
import gzip
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import testnet  # noqa: E402
from testnet import answer, chunked, delayed, raw, redirect, silent, slow, unframed  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
BASE = f"https://{testnet.DIRECTORY_HOST}/ORD/2-0-0/organisations/"
PATH = "/ORD/2-0-0/organisations/"
RULE = "-" * 41
WARN = re.compile(r"^\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} WARN: (.*)$")


def fixture(name):
    with open(os.path.join(HERE, "fixtures", name), "rb") as f:
        return f.read()


ORGANISATION = fixture("organisation_qvx.json")
NOT_FOUND = fixture("not_found.json")

failures = []

# The wine prefix that each Windows run copies, or None for the build machine's own programs.
WINE_TEMPLATE = None


# Makes a run's wine prefix from the template, the files wine only reads linked, not copied.
PREFIX_COPY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                           "wine_prefix_copy.sh")


class Launcher:
    """Starts the program under test: directly, or under wine in a prefix of the run's own,
    which close() removes."""

    def __init__(self, env):
        self.env = env
        self.prefix = None
        if WINE_TEMPLATE:
            # Next to the template, so that its files can be linked rather than copied.
            self.prefix = tempfile.mkdtemp(prefix="run-prefix-",
                                           dir=os.path.dirname(os.path.abspath(WINE_TEMPLATE)))
            os.rmdir(self.prefix)
            subprocess.run(["bash", PREFIX_COPY, WINE_TEMPLATE, self.prefix], check=True)
            env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=")

    def command(self, program, args):
        return (["wine", program] if self.prefix else [program]) + args

    @staticmethod
    def path(p):
        """A file name as the program sees it: wine puts the whole file system on drive Z:."""
        return "Z:" + p if WINE_TEMPLATE else p

    def close(self):
        if self.prefix:
            subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True)
            shutil.rmtree(self.prefix, ignore_errors=True)
            self.prefix = None


def check(ok, what):
    if not ok:
        failures.append(what)
        print(f"FAIL: {what}")


def equal(got, want, what):
    check(got == want, f"{what}: got {got!r}, want {want!r}")


class Run:
    """One run of wendmark in a fresh working folder with its own HOME. Records when each line
    of standard output arrived, in seconds after the start."""

    def __init__(self, wendmark, args, env_extra=None, files=None):
        self.cwd = tempfile.mkdtemp(prefix="wendmark-run-")
        home = os.path.join(self.cwd, "home")
        os.makedirs(os.path.join(home, "config"))
        work = os.path.join(self.cwd, "work")
        os.mkdir(work)
        for name, data in (files or {}).items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
               "XDG_CONFIG_HOME": os.path.join(home, "config"), "TZ": "UTC"}
        env.update(env_extra or {})
        launcher = Launcher(env)
        try:
            started = time.monotonic()
            proc = subprocess.Popen(launcher.command(wendmark, args), cwd=work, env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            err = []
            reader = threading.Thread(target=lambda: err.append(proc.stderr.read()))
            reader.start()
            out, self.line_times = b"", []
            for line in iter(proc.stdout.readline, b""):
                out += line
                arrived = time.monotonic() - started
                self.line_times.append((arrived, line.decode("utf-8", "replace")))
            self.status = proc.wait(timeout=40)
            reader.join()
            self.seconds = time.monotonic() - started
            launcher.close()
            if WINE_TEMPLATE and self.line_times:
                # Wine takes seconds to start a program in a new prefix: times count from the
                # banner, the program's first output.
                first = self.line_times[0][0]
                self.line_times = [(t - first, line) for t, line in self.line_times]
                self.seconds -= first
            self.stdout = out.decode("utf-8", "replace")
            self.stderr = err[0].decode("utf-8", "replace")
            lines = self.stderr.splitlines()
            self.warnings = [m.group(1) for m in map(WARN.match, lines) if m]
            self.files = {}
            for name in os.listdir(work):
                with open(os.path.join(work, name), "rb") as f:
                    self.files[name] = f.read()
        finally:
            launcher.close()
            shutil.rmtree(self.cwd, ignore_errors=True)
        print(f"$ wendmark {' '.join(args)}  -> status {self.status} in {self.seconds:.2f}s")
        print("  stdout:", repr(self.stdout))
        print("  stderr:", repr(self.stderr))

    def after_banner(self):
        """Standard output after the banner, or None when the banner is not there."""
        head = "Wendmark\n"
        mark = RULE + "\n\n"
        if not self.stdout.startswith(head) or mark not in self.stdout:
            return None
        return self.stdout.split(mark, 1)[1]

    def lookup_failures(self):
        """Warnings in the look-up's own request-failure frame."""
        return [w for w in self.warnings if w.startswith('Get "') or w.startswith('parse "')]


def expect_answer(run, status_line):
    """The look-up printed the status line of the final answer and reported no failure."""
    equal(run.after_banner(), status_line + "\n", "standard output after the banner")
    equal(run.lookup_failures(), [], "look-up failures")


def expect_no_sheet(run, older=None, code="QVX"):
    """The look-up failed: status 1, no description made, and no sheet: an older one of the
    code is kept byte for byte."""
    equal(run.status, 1, "exit status")
    equal(sorted(run.files), [code + ".pdf"] if older is not None else [], "files in the folder")
    if older is not None:
        equal(run.files.get(code + ".pdf"), older, "the older sheet")


def expect_request_failure(run, pattern):
    """The look-up failed before any answer: one warning, nothing after the banner, status 1,
    no sheet."""
    equal(run.after_banner(), "", "standard output after the banner")
    equal(run.files, {}, "files in the folder")
    found = [w for w in run.lookup_failures() if re.fullmatch(pattern, w)]
    check(len(found) == 1, f"one warning matching {pattern!r} in {run.warnings!r}")
    equal(run.status, 1, "exit status")
    check(all(WARN.match(line) for line in run.stderr.splitlines()),
          "every line on standard error is a warning line")


def pdf_text(data):
    """Everything that the compressed streams of a PDF file hold, decompressed."""
    out = b""
    for m in re.finditer(rb"stream\r?\n", data):
        end = data.find(b"endstream", m.end())
        if end < 0:
            continue
        try:
            out += zlib.decompressobj().decompress(data[m.end():end])
        except zlib.error:
            pass
    return out


def expect_sheet(run, code="QVX"):
    """The whole run succeeded and the sheet carries the organisation of the fixture: the
    answer's body reached the address extraction intact."""
    equal(run.status, 0, "exit status")
    equal(run.warnings, [], "warnings")
    pdf = run.files.get(code + ".pdf", b"")
    text = pdf_text(pdf)
    for value in (b"WENDMARK TEST INTEGRATED CARE BOARD", b"UNIT 4, EXAMPLE BUSINESS PARK",
                  b"HAWKSWORTH ROAD", b"LEEDS", b"LS9 7QX"):
        check(value in text, f"{value!r} on the sheet {code}.pdf ({len(pdf)} bytes)")


def header(request, name):
    values = [v for k, v in request["headers"] if k.lower() == name.lower()]
    return values[0] if len(values) == 1 else (None if not values else values)


# ---- the real program ------------------------------------------------------------------------

def lookup_ok(wendmark, server):
    server.server.routes[PATH + "QVX"] = answer(
        "200 OK", ORGANISATION, [("Content-Type", "application/json")])
    # Proxy settings in the environment must not be consulted: nothing listens on port 9.
    proxy = "http://127.0.0.1:9"
    run = Run(wendmark, [], {"https_proxy": proxy, "HTTPS_PROXY": proxy, "ALL_PROXY": proxy,
                             "all_proxy": proxy})
    expect_answer(run, "200 OK")
    expect_sheet(run)
    requests = server.requests()
    equal(len(requests), 1, "requests sent")
    if requests:
        r = requests[0]
        equal(r["line"], f"GET {PATH}QVX HTTP/1.1", "request line")
        names = sorted(k.lower() for k, _ in r["headers"])
        if WINE_TEMPLATE and header(r, "Connection") == "Keep-Alive":
            # WinHTTP adds this of itself and cannot be told not to; it asks for what an
            # HTTP/1.1 connection does anyway.
            names.remove("connection")
        equal(names, ["accept-encoding", "host", "user-agent"], "request header names")
        equal(header(r, "Host"), testnet.DIRECTORY_HOST, "Host")
        equal(header(r, "Accept-Encoding"), "gzip", "Accept-Encoding")
        check(re.fullmatch(r"[!-~]+/[0-9][!-~]*", header(r, "User-Agent") or "") is not None,
              f"User-Agent is a product token: {header(r, 'User-Agent')!r}")
        check(r["alpn"] in (None, "http/1.1"), f"no HTTP/2 negotiated: {r['alpn']!r}")
        check(r["tls"] in ("TLSv1.2", "TLSv1.3"), f"TLS 1.2 or 1.3: {r['tls']!r}")


def lookup_request(wendmark, server):
    # The code as given on the command line -> the request target the server must see.
    cases = [
        ("a b", PATH + "A%20B"),
        ("a%41", PATH + "A%41"),
        ("x?y=1#frag", PATH + "X?Y=1"),
        ('q"<>^`{|}', PATH + "Q%22%3C%3E%5E%60%7B%7C%7D"),
        ("", PATH),
    ]
    for code, target in cases:
        server.server.routes[target] = answer("200 OK", ORGANISATION)
        before = len(server.requests())
        run = Run(wendmark, ["-ods", code])
        expect_answer(run, "200 OK")
        sent = server.requests()[before:]
        equal([r["line"] for r in sent], [f"GET {target} HTTP/1.1"], f"request for {code!r}")

    # A code that would name anything but a plain file in the folder is refused before any
    # request: the refusal is the one warning, and the server sees nothing. Under wine, where
    # each run takes seconds, one code stands for them (the rest: driver_cli_tests).
    refused = ["NUL"] if WINE_TEMPLATE else ["../x", "a\\b", "tab\there", "A\x1b[31m"]
    for code in refused:
        before = len(server.requests())
        run = Run(wendmark, ["-ods", code])
        equal(run.status, 1, "exit status")
        equal(run.after_banner(), "", "standard output after the banner")
        equal(run.files, {}, "files in the folder")
        check(len(run.warnings) == 1 and run.warnings[0].startswith("-ods "),
              f"the refusal is the one warning: {run.warnings!r}")
        equal(len(server.requests()), before, f"requests sent for {code!r}")

    # A percent sign without two hexadecimal digits: the address cannot be parsed.
    before = len(server.requests())
    run = Run(wendmark, ["-ods", "a%zz"])
    expect_request_failure(run, re.escape(f'parse "{BASE}A%ZZ": invalid URL escape "%ZZ"'))
    equal(len(server.requests()), before, "requests sent for an address that cannot be parsed")


def lookup_not_found(wendmark, server):
    server.server.routes[PATH + "QVX"] = answer(
        "404 Not Found", NOT_FOUND, [("Content-Type", "application/json")])
    older = b"%PDF-1.7 an older sheet"
    run = Run(wendmark, [], files={"QVX.pdf": older})
    equal(run.after_banner(), "404 Not Found\n", "standard output after the banner")
    equal(run.warnings, ["look-up QVX: the directory answered 404 Not Found"], "warnings")
    expect_no_sheet(run, older)


# ---- answers that leave nothing to put on a sheet ---------------------------------------------

def lookup_no_sheet(wendmark, server):
    """Whatever went wrong with the answer, the run makes no sheet: a blank or partial one could
    carry a wrong address. An older sheet of the code stays as it was."""
    routes = server.server.routes
    no_name = b'{"Organisation": {"GeoLoc": {"Location": {"Town": "LEEDS"}}}}'
    cases = [
        # code, route, status line printed, warning (a pattern)
        ("E500", answer("500 Internal Server Error", b'{"Organisation": {"Name": "OLD"}}'),
         "500 Internal Server Error",
         re.escape("look-up E500: the directory answered 500 Internal Server Error")),
        ("NONAME", answer("200 OK", no_name), "200 OK",
         re.escape("look-up NONAME: the directory's answer 200 OK holds no organisation name")),
        ("HTML", answer("200 OK", b"<html><body>Service busy</body></html>"), "200 OK",
         re.escape("look-up HTML: the directory's answer 200 OK holds no organisation name")),
        ("NOBODY", answer("204 No Content"), "204 No Content",
         re.escape("look-up NOBODY: the directory's answer 204 No Content holds no "
                   "organisation name")),
        ("CUT", raw(b"HTTP/1.1 200 OK\r\nContent-Length: 400\r\n\r\n"
                    b'{"Organisation": {"Name": "HALF AN ANS'), "200 OK", r".+"),
        ("NOHEAD", raw(b"HTTP/1.1 200 OK\r\nContent-"), None,
         re.escape(f'Get "{BASE}NOHEAD": ') + r".+"),
    ]
    for code, route, status_line, warning in cases:
        routes[PATH + code] = route
        older = b"%PDF-1.7 older sheet of " + code.encode()
        run = Run(wendmark, ["-ods", code], files={code + ".pdf": older})
        equal(run.after_banner(), status_line + "\n" if status_line else "",
              f"{code}: standard output after the banner")
        check(len(run.warnings) == 1 and re.fullmatch(warning, run.warnings[0]) is not None,
              f"{code}: one warning matching {warning!r}: {run.warnings!r}")
        expect_no_sheet(run, older, code)

    # Nothing there at all before: nothing there afterwards.
    run = Run(wendmark, ["-ods", "E500"])
    expect_no_sheet(run)


def sheet_text(wendmark, server, code, body):
    """Runs the look-up of code against an answer with body: the run must make the sheet, alone
    and without warnings. The decompressed streams of the sheet."""
    server.server.routes[PATH + code] = answer("200 OK", body)
    run = Run(wendmark, ["-ods", code.lower()])
    equal(run.status, 0, f"{code}: exit status")
    equal(run.warnings, [], f"{code}: warnings")
    equal(sorted(run.files), [code + ".pdf"], f"{code}: files in the folder")
    return pdf_text(run.files.get(code + ".pdf", b""))


def lookup_partial_address(wendmark, server):
    """An answer with the name but without some address parts still makes the sheet."""
    text = sheet_text(wendmark, server, "NAMEONLY",
                      b'{"Organisation": {"Name": "ONLY A NAME", "GeoLoc": {"Location": '
                      b'{"PostCode": "LS1 1AA"}}}}')
    check(b"ONLY A NAME" in text and b"LS1 1AA" in text, "name and post code on the sheet")


def lookup_percent_signs(wendmark, server):
    """Values from the directory are data: their percent signs print as they stand."""
    text = sheet_text(wendmark, server, "PCT",
                      b'{"Organisation": {"Name": "%p %P %t %v", "GeoLoc": {"Location": '
                      b'{"AddrLn1": "100% Care", "Town": "50%%", "PostCode": "%"}}}}')
    for value in (b"(%p %P %t %v )", b"(100% Care )", b"(50%% )", b"(%)"):
        check(value in text, f"{value!r} on the sheet as it stands: {text!r}")

    # A typed address keeps its placeholders.
    run = Run(wendmark, ["-ods", "typed", "-address", "Page %p of %P, 100%% sure"])
    text = pdf_text(run.files.get("TYPED.pdf", b""))
    check(b"(Page 1 of 1, 100% sure)" in text, f"placeholders of a typed address: {text!r}")


def lookup_gzip(wendmark, server):
    server.server.routes[PATH + "QVX"] = answer(
        "200 OK", gzip.compress(ORGANISATION),
        [("Content-Type", "application/json"), ("Content-Encoding", "gzip")])
    run = Run(wendmark, [])
    expect_answer(run, "200 OK")
    expect_sheet(run)
    equal(len(server.requests()), 1, "requests sent")


def lookup_redirects(wendmark, server):
    routes = server.server.routes
    routes[PATH + "QVX"] = redirect("301 Moved Permanently", "../organisations/HOP1",
                                    b"<html>moved</html>")
    routes[PATH + "HOP1"] = redirect("302 Found", BASE + "HOP2")
    routes[PATH + "HOP2"] = redirect("307 Temporary Redirect", "HOP3?step=3#ignored")
    routes[PATH + "HOP3?step=3"] = redirect("308 Permanent Redirect", PATH + "LAST")
    # A redirect status without a Location header is the final answer; not being a 2xx, it
    # gives no sheet.
    routes[PATH + "LAST"] = answer("303 See Other But Nowhere", ORGANISATION)
    run = Run(wendmark, [])
    expect_answer(run, "303 See Other But Nowhere")
    equal(run.warnings, ["look-up QVX: the directory answered 303 See Other But Nowhere"],
          "warnings")
    expect_no_sheet(run)
    requests = server.requests()
    equal([r["path"] for r in requests],
          [PATH + p for p in ("QVX", "HOP1", "HOP2", "HOP3?step=3", "LAST")], "paths requested")
    equal([header(r, "Referer") for r in requests],
          [None, BASE + "QVX", BASE + "HOP1", BASE + "HOP2", BASE + "HOP3?step=3"], "Referer")
    equal({r["line"].split()[0] for r in requests}, {"GET"}, "methods")

    # A Location of a scheme other than http and https is not followed.
    routes[PATH + "FTP"] = redirect("301 Moved Permanently", "ftp://files.example.org/QVX")
    run = Run(wendmark, ["-ods", "ftp"])
    expect_request_failure(
        run, re.escape('Get "ftp://files.example.org/QVX": unsupported protocol scheme "ftp"'))


def lookup_redirect_limit(wendmark, server):
    routes = server.server.routes
    routes[PATH + "QVX"] = redirect("302 Found", "L1")
    for i in range(1, 20):
        routes[PATH + f"L{i}"] = redirect("302 Found", f"L{i + 1}")
    run = Run(wendmark, [])
    expect_request_failure(run, re.escape('Get "L10": stopped after 10 redirects'))
    equal(len(server.requests()), 10, "requests sent")


def lookup_unreachable(wendmark, server):
    server.stop()  # nothing listens on port 443
    run = Run(wendmark, [])
    expect_request_failure(run, re.escape(f'Get "{BASE}QVX": ') + r".+")


def lookup_wrong_host(wendmark, server):
    # The server's certificate is made for another host name (see main).
    run = Run(wendmark, [])
    expect_request_failure(run, re.escape(f'Get "{BASE}QVX": ') + r".+")
    equal(server.requests(), [], "requests that reached the server")


def lookup_untrusted(wendmark, server):
    # The server's certificate comes from an authority that is not trusted (see main).
    run = Run(wendmark, [])
    expect_request_failure(run, re.escape(f'Get "{BASE}QVX": ') + r".+")
    equal(server.requests(), [], "requests that reached the server")


def lookup_system_roots(wendmark, server):
    # The test CA is one of the machine's many roots, each in its own file as the system's tools
    # keep them (see main): the chain is checked against the root it needs among them all.
    server.server.routes[PATH + "QVX"] = answer(
        "200 OK", ORGANISATION, [("Content-Type", "application/json")])
    run = Run(wendmark, [])
    expect_answer(run, "200 OK")
    expect_sheet(run)


def lookup_slow_body(wendmark, server):
    # Headers at once, then a byte every half second: the 10 s limit ends the read.
    server.server.routes[PATH + "QVX"] = slow("200 OK", b'{"Organisation": {', 200)
    run = Run(wendmark, [])
    equal(run.after_banner(), "200 OK\n", "standard output after the banner")
    at = [t for t, line in run.line_times if line == "200 OK\n"]
    # Bounds loose enough for a busy machine and wine, far from what a fault would take.
    check(at and at[0] < 8, f"the status line came out before the body was read: {at}")
    equal(run.lookup_failures(), [], "request failures")
    check(any("timed out" in w for w in run.warnings), f"a read time-out warning: {run.warnings}")
    check(9.5 <= run.seconds < 25, f"ended by the 10 s limit: {run.seconds:.2f}s")
    expect_no_sheet(run)


def closed_answer(members, end=None):
    """The fixture's organisation with `members` (JSON text) in place of its status, and with
    `end` as the end of its operational dates."""
    text = ORGANISATION.replace(b'"Status": "Active",', members + b",", 1)
    if end:
        operational = b'"Type": "Operational",\n        "Start": "2022-07-01"'
        text = text.replace(operational, operational + b',\n        "End": "%s"' % end, 1)
    assert text.count(b"Inactive") == 1 and (not end or text.count(end) == 1)
    return text


def lookup_closed(wendmark, server):
    """A closed organisation keeps its name and address in the directory: no sheet, one warning
    that says so and names its successors, and an older sheet stays."""
    succ = (b'{"Type": "%s", "Target": {"OrgId": {"root": "2.16.840.1.113883.2.1.3.2.4.18.48", '
            b'"assigningAuthorityName": "HSCIC", "extension": "%s"}}}')
    cases = [
        ("RJY", closed_answer(b'"Status": "Inactive", "Succs": {"Succ": [' +
                              succ % (b"Successor", b"RRF") + b"]}", b"2001-03-31"),
         "look-up RJY: the organisation closed on 2001-03-31; its successors: RRF"),
        ("TWO", closed_answer(b'"Status": "Inactive", "Succs": {"Succ": [' +
                              succ % (b"Predecessor", b"OLD") + b", " +
                              succ % (b"Successor", b"RR8") + b", " +
                              succ % (b"Successor", b"RXF") + b"]}"),
         "look-up TWO: the organisation closed; its successors: RR8, RXF"),
        ("BARE", closed_answer(b'"Status": "Inactive"'),
         "look-up BARE: the organisation closed"),
    ]
    for code, body, warning in cases:
        server.server.routes[PATH + code] = answer("200 OK", body)
        older = b"%PDF-1.7 older sheet of " + code.encode()
        run = Run(wendmark, ["-ods", code.lower()], files={code + ".pdf": older})
        expect_answer(run, "200 OK")
        equal(run.warnings, [warning], f"{code}: warnings")
        expect_no_sheet(run, older, code)


UNCONFIRMED = ("the answer has no length and its end is not confirmed by the server's TLS "
               "close: the body may be cut off")


def lookup_unframed_body(wendmark, server):
    """A body without a length ends where the connection does: only a TLS close of the server's
    ends it, a connection that just drops is a read failure, and a JSON value that does not
    close makes no sheet. WinHTTP cannot tell the close from a drop: under it no such body
    ends well."""
    routes = server.server.routes
    older = b"%PDF-1.7 older sheet"

    def expect_unconfirmed(run, code):
        equal(run.after_banner(), "200 OK\n", f"{code}: standard output after the banner")
        equal(run.warnings, [UNCONFIRMED], f"{code}: warnings")
        expect_no_sheet(run, older, code)

    cut = ORGANISATION[:ORGANISATION.index(b"LS9 7QX") + 3]
    routes[PATH + "CLOSE"] = unframed("200 OK", ORGANISATION)
    routes[PATH + "OLDHTTP"] = unframed("200 OK", ORGANISATION, version="HTTP/1.0")
    routes[PATH + "CUTCODE"] = unframed("200 OK", cut)
    for code in ("CLOSE", "OLDHTTP"):
        run = Run(wendmark, ["-ods", code.lower()], files={code + ".pdf": older})
        if WINE_TEMPLATE:
            expect_unconfirmed(run, code)
        else:
            expect_answer(run, "200 OK")
            expect_sheet(run, code)
    run = Run(wendmark, ["-ods", "cutcode"], files={"CUTCODE.pdf": older})
    if WINE_TEMPLATE:
        expect_unconfirmed(run, "CUTCODE")
    else:
        expect_answer(run, "200 OK")
        equal(run.warnings, ["look-up CUTCODE: the directory's answer 200 OK ends before its "
                             "JSON value is complete"], "CUTCODE: warnings")
        expect_no_sheet(run, older, "CUTCODE")

    # Dropped without the TLS close: cut or not, the end cannot be trusted.
    for code, body in (("DROPCUT", cut), ("DROPWHOLE", ORGANISATION)):
        routes[PATH + code] = unframed("200 OK", body, tls_close=False)
        expect_unconfirmed(Run(wendmark, ["-ods", code.lower()], files={code + ".pdf": older}),
                           code)

    # The JSON rule holds for an answer of any framing.
    routes[PATH + "CUTLENGTH"] = answer("200 OK", cut)
    run = Run(wendmark, ["-ods", "cutlength"])
    expect_answer(run, "200 OK")
    equal(run.warnings, ["look-up CUTLENGTH: the directory's answer 200 OK ends before its JSON "
                         "value is complete"], "CUTLENGTH: warnings")
    expect_no_sheet(run, None, "CUTLENGTH")


def lookup_two_lengths(wendmark, server):
    """Two different lengths are two readings of one answer: refused with the same text on
    every platform. One length said twice is one length."""
    routes = server.server.routes
    n = len(ORGANISATION)

    def lengths(*values):
        head = b"HTTP/1.1 200 OK\r\n" + b"".join(b"Content-Length: %s\r\n" % v.encode()
                                                  for v in values)
        return raw(head + b"\r\n" + ORGANISATION)

    for code, values, conflict in (("TWOHEADERS", [str(n), "5"], f"{n} and 5"),
                                   ("LISTED", [f"128, {n}"], f"128 and {n}")):
        routes[PATH + code] = lengths(*values)
        older = b"%PDF-1.7 older sheet"
        run = Run(wendmark, ["-ods", code.lower()], files={code + ".pdf": older})
        equal(run.after_banner(), "", f"{code}: standard output after the banner")
        equal(run.warnings, [f'Get "{BASE}{code}": the answer gives two different lengths: '
                             f"Content-Length {conflict}"], f"{code}: warnings")
        expect_no_sheet(run, older, code)

    routes[PATH + "SAME"] = lengths(str(n), str(n))
    run = Run(wendmark, ["-ods", "same"])
    expect_answer(run, "200 OK")
    expect_sheet(run, "SAME")


# ---- hostile servers: what a server sends cannot make the run unbounded or unsafe ------------

PEAK_MB = 100  # well above a normal run, far below what an unbounded body takes
RUN_SECONDS = 20  # the exchange's own limit is 10 s


def peak_child_mb():
    """The largest peak memory of the programs this case has run and waited for."""
    return resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024


def expect_bounded(run, what):
    check(run.seconds < RUN_SECONDS, f"{what}: the run ended within {RUN_SECONDS} s, "
                                     f"took {run.seconds:.2f}s")
    peak = peak_child_mb()
    print(f"  peak memory of the runs so far: {peak:.0f} MB")
    check(peak < PEAK_MB, f"{what}: peak memory {peak:.0f} MB, want under {PEAK_MB} MB")


def endless(status, piece, length=None, interval=0.0, headers=()):
    """Headers, then `piece` again and again until the client goes away: in chunks that never
    end, or under a Content-Length of `length` bytes."""
    def send(h):
        head = f"HTTP/1.1 {status}\r\n"
        if length is None:
            head += "Transfer-Encoding: chunked\r\n"
        else:
            head += f"Content-Length: {length}\r\n"
        for name, value in headers:
            head += f"{name}: {value}\r\n"
        h.wfile.write((head + "\r\n").encode("latin-1"))
        frame = piece if length is not None else b"%x\r\n" % len(piece) + piece + b"\r\n"
        sent = 0
        while length is None or sent < length:
            h.wfile.write(frame)
            sent += len(piece)
            if interval:
                time.sleep(interval)
        h.close_connection = True
    return send


def gzip_bomb(megabytes):
    """A gzip body that inflates to `megabytes` MiB of zero bytes, about a thousandth of that
    in size: one fully flushed deflate segment for 1 MiB, repeated (its trailer never comes)."""
    zeros = bytes(1 << 20)
    packer = zlib.compressobj(9, zlib.DEFLATED, 31)
    first = packer.compress(zeros) + packer.flush(zlib.Z_FULL_FLUSH)
    again = packer.compress(zeros) + packer.flush(zlib.Z_FULL_FLUSH)
    return first + again * (megabytes - 1)


def lookup_hostile_bodies(wendmark, server):
    packed = gzip.compress(ORGANISATION)
    limit = re.escape("the answer's body exceeds the limit of 8 MiB")
    cases = [
        ("HUGE", endless("200 OK", b"x" * 65536, length=300 << 20), limit),
        ("ENDLESS", endless("200 OK", b"{" * 65536), limit),
        # Under the size limit but never ending: the exchange's time limit ends it.
        ("TRICKLE", endless("200 OK", b" " * 512, interval=0.05), r"timed out: .*"),
        ("BOMB", answer("200 OK", gzip_bomb(2048), [("Content-Encoding", "gzip")]), limit),
        ("CUTGZIP", answer("200 OK", packed[:len(packed) // 2], [("Content-Encoding", "gzip")]),
         re.escape("gzip: damaged body: it ends before the end of the compressed data")),
    ]
    for name, route, cause in cases:
        server.server.routes[PATH + name] = route
        run = Run(wendmark, ["-ods", name])
        equal(run.after_banner(), "200 OK\n", f"{name}: standard output after the banner")
        equal(run.lookup_failures(), [], f"{name}: request failures")
        found = [w for w in run.warnings if re.fullmatch(cause, w)]
        check(len(found) == 1, f"{name}: one read failure matching {cause!r} in {run.warnings!r}")
        equal(run.status, 1, f"{name}: exit status")
        expect_bounded(run, name)


def lookup_stacked_marks(wendmark, server):
    """A name of one letter and 150,000 combining marks (a 300 KB answer, well inside the size
    limit) is refused at once rather than shaped for half a minute; a name with marks as
    scripts use them makes its sheet."""
    marks = "\u0301" * 150000
    body = ('{"Organisation": {"Name": "A' + marks + '", "GeoLoc": {"Location": '
            '{"AddrLn1": "1 HIGH STREET", "Town": "LEEDS", "PostCode": "LS1 1AA"}}}}')
    server.server.routes[PATH + "MARKS"] = answer("200 OK", body.encode())
    run = Run(wendmark, ["-ods", "marks"])
    equal(run.after_banner(), "200 OK\n", "standard output after the banner")
    want = ("pagrino: page 1, text box 1: 150000 combining marks follow U+0041; "
            "at most 32 may follow one character")
    equal(run.warnings, [want], "warnings")
    equal(run.status, 1, "exit status")
    equal(sorted(run.files), [], "files in the folder")
    expect_bounded(run, "MARKS")

    # The sheet alone, status 0 and no warning: sheet_text checks them.
    sheet_text(wendmark, server, "FEWMARKS",
               ('{"Organisation": {"Name": "CAF\u0301E\u0301 \u1EC7\u0301", "GeoLoc": '
                '{"Location": {"PostCode": "LS1 1AA"}}}}').encode())


def lookup_redirect_hosts(wendmark, server):
    routes = server.server.routes
    folder = os.path.dirname(server.server.log_path)

    # A redirect that leaves https is not followed: nothing reaches the plain server.
    plain = testnet.HttpsServer(None, None, {}, os.path.join(folder, "plain.jsonl"))
    try:
        plain_address = BASE.replace("https:", "http:") + "PLAIN"
        routes[PATH + "DOWN"] = redirect("302 Found", plain_address)
        plain.server.routes[PATH + "PLAIN"] = answer("200 OK", ORGANISATION)
        run = Run(wendmark, ["-ods", "down"])
        expect_request_failure(run, re.escape(
            f'Get "{plain_address}": refused a redirect from https to plain http'))
        equal(plain.requests(), [], "requests that reached the plain http server")
    finally:
        plain.stop()

    # Another https host is followed, and its own certificate is checked for its own name:
    # the mirror's certificate is valid for mirror.example.org only.
    certs = testnet.Certificates(folder, existing=True)
    key, cert = certs.server("mirror.example.org")
    for host in ("mirror.example.org", "forged.example.org"):
        testnet.add_host(folder, host, "127.0.0.2")
    mirror = testnet.HttpsServer(key, cert, {}, os.path.join(folder, "mirror.jsonl"),
                                 address="127.0.0.2")
    try:
        mirror.server.routes[PATH + "QVX"] = answer("200 OK", ORGANISATION)
        routes[PATH + "MOVED"] = redirect("301 Moved Permanently",
                                          f"https://mirror.example.org{PATH}QVX")
        run = Run(wendmark, ["-ods", "moved"])
        expect_answer(run, "200 OK")
        expect_sheet(run, "MOVED")
        sent = mirror.requests()
        equal([(r["path"], header(r, "Host"), header(r, "Referer")) for r in sent],
              [(PATH + "QVX", "mirror.example.org", BASE + "MOVED")], "request to the mirror")

        forged = f"https://forged.example.org{PATH}QVX"
        routes[PATH + "FORGED"] = redirect("302 Found", forged)
        run = Run(wendmark, ["-ods", "forged"])
        expect_request_failure(run, re.escape(f'Get "{forged}": ') + r".+")
        equal(len(mirror.requests()), 1, "requests that reached the host of the wrong name")
    finally:
        mirror.stop()


def lookup_control_bytes(wendmark, server):
    routes = server.server.routes
    controls = re.compile(r"[\x00-\x08\x0b-\x1f\x7f]")

    # The reason phrase clears the screen, sets the title and colours; it is printed escaped.
    routes[PATH + "PHRASE"] = answer("200 \x1b[2J\x1b]0;owned\x07\x1b[31mOK", ORGANISATION)
    run = Run(wendmark, ["-ods", "phrase"])
    expect_answer(run, "200 \\x1b[2J\\x1b]0;owned\\x07\\x1b[31mOK")
    check(not controls.search(run.stdout), f"no control bytes on standard output: {run.stdout!r}")

    # Location values are quoted in warnings, escaped too.
    routes[PATH + "HOST"] = redirect("302 Found", "https://evil\x1b[2J.example/")
    routes[PATH + "CHAIN"] = redirect("302 Found", "R1")
    for i in range(1, 9):
        routes[PATH + f"R{i}"] = redirect("302 Found", f"R{i + 1}")
    routes[PATH + "R9"] = redirect("302 Found", "R10\x1b]0;owned\x07")
    expected = [
        ("host", re.escape(f'Get "{BASE}HOST": failed to parse Location header '
                           '"https://evil\\x1b[2J.example/": invalid character "\\x1b" in '
                           'host name')),
        ("chain", re.escape('Get "R10\\x1b]0;owned\\x07": stopped after 10 redirects')),
    ]
    for code, pattern in expected:
        run = Run(wendmark, ["-ods", code])
        expect_request_failure(run, pattern)
        check(not controls.search(run.stderr.replace("\n", "")),
              f"no control bytes on standard error: {run.stderr!r}")


# ---- the HTTPS client on its own -------------------------------------------------------------

class Probe:
    def __init__(self, probe, address, *limits):
        folder = tempfile.mkdtemp()
        self.body_file = os.path.join(folder, "body")
        env = dict(os.environ)
        launcher = Launcher(env)
        try:
            args = [address, launcher.path(self.body_file)] + [str(x) for x in limits]
            started = time.monotonic()
            done = subprocess.run(launcher.command(probe, args), env=env, capture_output=True,
                                  timeout=40)
            self.seconds = time.monotonic() - started
        finally:
            launcher.close()
        took = re.search(rb"elapsed-ms: (\d+)", done.stderr)
        if took:
            self.seconds = int(took.group(1)) / 1000  # the GET alone, without the start
        self.status = done.returncode
        self.lines = done.stdout.decode("utf-8", "replace").splitlines()
        with open(self.body_file, "rb") as f:
            self.body = f.read()
        shutil.rmtree(os.path.dirname(self.body_file), ignore_errors=True)
        print(f"$ probe {address} {limits} -> {self.status} in {self.seconds:.2f}s: {self.lines}"
              f" body {len(self.body)} bytes; stderr {done.stderr!r}")


def probe_gzip(probe, server):
    server.server.routes[PATH + "QVX"] = answer(
        "200 OK", gzip.compress(ORGANISATION), [("Content-Encoding", "gzip")])
    p = Probe(probe, BASE + "QVX")
    equal(p.lines, ["status: 200 OK"], "probe output")
    equal(p.body, ORGANISATION, "decoded body")


def probe_bodies(probe, server):
    binary = bytes(range(256)) * 64 + b"\xff\xfe\xc3(\x00invalid utf-8\x80"
    big = os.urandom(6 * 1024 * 1024)
    cases = [
        ("NF", answer("404 Not Found", NOT_FOUND), "404 Not Found", NOT_FOUND),
        ("BIN", answer("200 OK", binary), "200 OK", binary),
        ("BIG", chunked("200 OK", big), "200 OK", big),
        ("ODD", answer("599 Whatever  You Say ", b"x"), "599 Whatever  You Say ", b"x"),
        ("EMPTY", answer("204 No Content"), "204 No Content", b""),
    ]
    for name, route, status, body in cases:
        server.server.routes[PATH + name] = route
        p = Probe(probe, BASE + name)
        equal(p.lines, [f"status: {status}"], f"{name}: probe output")
        check(p.body == body, f"{name}: body of {len(p.body)} bytes, want {len(body)}")

    # The connection breaks inside the headers: no answer. Inside the body: the part kept.
    server.server.routes[PATH + "CUTHEAD"] = raw(b"HTTP/1.1 200 OK\r\nContent-")
    p = Probe(probe, BASE + "CUTHEAD")
    check(len(p.lines) == 1 and p.lines[0].startswith(f'request: Get "{BASE}CUTHEAD": '),
          f"a request failure: {p.lines}")
    equal(p.body, b"", "body after broken headers")
    server.server.routes[PATH + "CUTBODY"] = raw(
        b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"Organisation\"")
    p = Probe(probe, BASE + "CUTBODY")
    check(len(p.lines) == 2 and p.lines[0] == "status: 200 OK" and p.lines[1].startswith("read: "),
          f"status line, then a read failure: {p.lines}")
    equal(p.body, b'{"Organisation"', "the part of the body that arrived")


def probe_redirect_bodies(probe, server):
    routes = server.server.routes
    # A long redirect body is cut off, a short one read; only the final body is kept.
    routes[PATH + "A"] = redirect("302 Found", "B", b"r" * 200000)
    routes[PATH + "B"] = redirect("301 Moved Permanently", "C", b"short")
    routes[PATH + "C"] = answer("200 OK", b"final")
    p = Probe(probe, BASE + "A")
    equal(p.lines, ["status: 200 OK"], "probe output")
    equal(p.body, b"final", "body")
    equal([r["path"] for r in server.requests()], [PATH + "A", PATH + "B", PATH + "C"], "paths")

    # A redirect whose body breaks off is followed all the same.
    routes[PATH + "E"] = raw(b"HTTP/1.1 302 Found\r\nLocation: C\r\nContent-Length: 1000\r\n\r\n"
                             b"<html>cut")
    p = Probe(probe, BASE + "E")
    equal((p.lines, p.body), (["status: 200 OK"], b"final"), "after a broken redirect body")

    # The overall limit covers the whole chain: two hops of 0.8 s do not fit in 1.5 s.
    routes[PATH + "D1"] = delayed(0.8, redirect("302 Found", "D2"))
    routes[PATH + "D2"] = delayed(0.8, redirect("302 Found", "D3"))
    routes[PATH + "D3"] = answer("200 OK", b"late")
    p = Probe(probe, BASE + "D1", 1500)
    check(len(p.lines) == 1 and p.lines[0].startswith(f'request: Get "{BASE}D2": '),
          f"the second request ran out of time: {p.lines}")
    check(p.seconds < 6, f"ended by the overall limit: {p.seconds:.2f}s")


def probe_damaged_gzip(probe, server):
    # Stored (level 0) deflate blocks; the second block's length check is spoilt, so the
    # first block decodes and the second fails.
    text = b"".join(b"line %06d of a long answer\n" % i for i in range(20000))
    packed = bytearray(gzip.compress(text, compresslevel=0))
    first = int.from_bytes(packed[11:13], "little")
    second = 15 + first  # the next block header: one byte, then its length and its complement
    packed[second + 3:second + 5] = packed[second + 1:second + 3]
    server.server.routes[PATH + "Z"] = answer("200 OK", bytes(packed),
                                              [("Content-Encoding", "gzip")])
    p = Probe(probe, BASE + "Z")
    equal(p.lines[:1], ["status: 200 OK"], "status line first")
    check(len(p.lines) == 2 and p.lines[1].startswith("read: "), f"a read failure: {p.lines}")
    check(0 < len(p.body) < len(text) and text.startswith(p.body),
          f"the decoded part before the damage is kept ({len(p.body)} bytes)")


def probe_header_timeout(probe, server):
    # Silent for longer than the bound below, so that a run the header limit did not end is
    # caught by the time as well as by its message.
    server.server.routes[PATH + "QUIET"] = silent(12)
    p = Probe(probe, BASE + "QUIET", 30000, 1000)
    equal(p.lines, [f'request: Get "{BASE}QUIET": timeout awaiting response headers'],
          "probe output")
    check(p.seconds < 8, f"ended by the header limit: {p.seconds:.2f}s")
    equal(p.body, b"", "body")


def probe_slow_body(probe, server):
    first = b'{"Organisation": {"Name": "SLOW'
    server.server.routes[PATH + "SLOW"] = slow("200 OK", first, 100, 0.2)
    p = Probe(probe, BASE + "SLOW", 1500)
    equal(p.lines[:1], ["status: 200 OK"], "status line first")
    check(len(p.lines) == 2 and p.lines[1].startswith("read: "), f"a read failure: {p.lines}")
    check(p.body.startswith(first) and len(p.body) < 100,
          f"the part that arrived is kept: {p.body!r}")
    check(1.4 <= p.seconds < 10, f"ended by the overall limit: {p.seconds:.2f}s")


CASES = {f.__name__: f for f in (
    lookup_ok, lookup_request, lookup_not_found, lookup_no_sheet, lookup_partial_address,
    lookup_percent_signs, lookup_gzip, lookup_redirects,
    lookup_redirect_limit, lookup_unreachable, lookup_wrong_host, lookup_untrusted,
    lookup_system_roots, lookup_slow_body, lookup_closed, lookup_unframed_body,
    lookup_two_lengths, lookup_hostile_bodies, lookup_stacked_marks,
    lookup_redirect_hosts, lookup_control_bytes, probe_gzip, probe_bodies, probe_redirect_bodies, probe_damaged_gzip,
    probe_header_timeout, probe_slow_body)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wendmark")
    parser.add_argument("--probe")
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    parser.add_argument("--wine-template")
    parser.add_argument("--sanitized", action="store_true",
                        help="the program is a sanitizer build, which holds several times more")
    args = parser.parse_args()
    global WINE_TEMPLATE, PEAK_MB
    WINE_TEMPLATE = args.wine_template
    if args.sanitized:
        PEAK_MB *= 4
    program = args.wendmark or args.probe
    if program is None:
        parser.error("give --wendmark or --probe")

    cert_host = "other.example.org" if args.case == "lookup_wrong_host" else testnet.DIRECTORY_HOST
    folder, key, cert = testnet.make_world(cert_host, args.case == "lookup_untrusted",
                                           args.case == "lookup_system_roots")
    server = testnet.HttpsServer(key, cert, {}, os.path.join(folder, "requests.jsonl"))
    try:
        CASES[args.case](program, server)
    finally:
        try:
            server.stop()
        except Exception:
            pass
        shutil.rmtree(folder, ignore_errors=True)
    if failures:
        print(f"{args.case}: {len(failures)} failure(s)")
        return 1
    print(f"{args.case}: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
