#!/usr/bin/env python3
"""Times a look-up against the local HTTPS server side by side with `curl -s` fetching the same
address into a file: inside a private network namespace where the directory's host is
127.0.0.1 (needs root and `unshare -mn`). The test CA that signs the server's certificate is
trusted beside the machine's own roots, as on a user's machine; with `--test-ca-only` it is the
only trusted root.

  bench/lookup_bench.py WENDMARK SETTINGS_HOME [--test-ca-only]
"""

import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import testnet  # noqa: E402

PATH = "/ORD/2-0-0/organisations/QVX"


def main():
    wendmark, home = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    only_test_ca = "--test-ca-only" in sys.argv[3:]
    folder, key, cert = testnet.make_world(system_roots=not only_test_ca)
    roots = len([n for n in os.listdir("/etc/ssl/certs") if n.endswith(".pem")])
    print(f"trusted roots: {roots}" + (" (the test CA alone)" if only_test_ca else
                                       " (this machine's and the test CA)"))
    with open(os.path.join(HERE, "..", "tests", "e2e", "fixtures", "organisation_qvx.json"),
              "rb") as f:
        body = f.read()
    routes = {PATH: testnet.answer("200 OK", body, [("Content-Type", "application/json")])}
    server = testnet.HttpsServer(key, cert, routes, os.path.join(folder, "requests.jsonl"))
    try:
        run = os.path.join(folder, "run")
        os.mkdir(run)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
        url = f"https://{testnet.DIRECTORY_HOST}{PATH}"
        if subprocess.run([wendmark, "-ods", "QVX"], cwd=run, env=env,
                          capture_output=True).returncode != 0:
            sys.exit("the look-up failed: no figures")
        fetched = subprocess.run(["curl", "--http1.1", "-sS", "-o", os.path.join(run, "curl.out"), url],
                                 capture_output=True, text=True)
        if fetched.returncode != 0:
            sys.exit(f"curl failed: {fetched.stderr.strip()}")
        # The two take turns, so that a drift of the machine's speed slows both alike.
        timed = subprocess.run(
            [sys.executable, os.path.join(HERE, "interleaved.py"), "--warmup", "5", "--runs",
             "100", f"curl=curl --http1.1 -s -o {run}/curl.out {url}",
             f"wendmark={wendmark} -ods QVX"],
            cwd=run, env=env, check=True, capture_output=True, text=True)
        r = json.loads(timed.stdout)
        base = r["curl"]["median"]
        for name in ("curl", "wendmark"):
            m = r[name]["median"]
            print(f"{name:9s} {m * 1000:7.3f} ms median (mean {r[name]['mean'] * 1000:7.3f})"
                  f"  = {m / base:5.2f}x curl -s (target at most 1.00x)")
    finally:
        server.stop()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
