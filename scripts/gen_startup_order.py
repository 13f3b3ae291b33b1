#!/usr/bin/env python3
"""Writes src/programs/startup_order.txt: the functions that the programs' common runs
execute (`wendmark -h`, a cover sheet with `-address`, one with a Welsh address drawn in the
built-in Roboto, `pagrino create` of the cover-sheet description), which the linker places
side by side at the start of the code.

A short run touches a few hundred functions spread over megabytes of code; each page of code
it reaches for the first time costs a page fault. Packed together they take a fraction of the
pages. The list only steers the layout: a name that is gone is skipped, and a function missing
from it still links, just elsewhere. Run this again after larger changes to what a run calls
(it needs valgrind):

  scripts/gen_startup_order.py BUILD_DIR           # writes the list
  scripts/gen_startup_order.py BUILD_DIR --check   # fails when the committed list is stale

Each run's functions that an earlier run did not execute follow in the order of their names:
which functions a run executes is the same from one profile to the next, the order in which
callgrind lists them is not, and within the run's group the order costs nothing. The check
(CTest `generated.startup_order`) allows a few names to differ: some depend on the processor
(the C++ library's random device) or on the clock (padding in a date).
"""

import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUTPUT = os.path.join(ROOT, "src", "programs", "startup_order.txt")
ADDRESS = r"Name \nLine 1 \nTown \nAB1 2CD"
WELSH = r"Ysbyty Gwynedd \nPenrhosgarnedd \nBangor, Tŷ Glas \nLL57 2PW"


def defined_functions(program):
    out = subprocess.run(["nm", program], capture_output=True, text=True, check=True).stdout
    return {f[2] for f in (line.split() for line in out.splitlines())
            if len(f) == 3 and f[1] in "tTwW"}


def executed(program, args, cwd, env):
    """Names of the functions of `program` that a run executes, first seen first."""
    with tempfile.NamedTemporaryFile(suffix=".callgrind") as profile:
        subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no",
                        f"--callgrind-out-file={profile.name}", program, *args],
                       cwd=cwd, env=env, check=True, capture_output=True)
        names = []
        with open(profile.name) as f:
            for line in f:
                m = re.match(r"^c?fn=\(\d+\) (\S+)", line)
                if m:
                    names.append(m.group(1).split("'")[0])
        return names


# How many names the committed list and a fresh profile may differ by before it is stale.
TOLERANCE = 12


def main():
    args = [a for a in sys.argv[1:] if a != "--check"]
    build = os.path.abspath(args[0] if args else "build")
    wendmark = os.path.join(build, "bin", "wendmark")
    pagrino = os.path.join(build, "bin", "pagrino")
    known = defined_functions(wendmark) | defined_functions(pagrino)
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, ".config"))
        env.pop("PAGRINO_SETTINGS_DIR", None)
        # The first run prepares the settings folder; the measured ones find it ready.
        subprocess.run([wendmark, "-ods", "ORDER", "-address", ADDRESS], cwd=work, env=env,
                       check=True, capture_output=True)
        runs = [
            (wendmark, ["-h"]),
            (wendmark, ["-ods", "ORDER", "-address", ADDRESS]),
            (wendmark, ["-ods", "WELSH", "-address", WELSH]),
            (pagrino, ["create", os.path.join(ROOT, "tests", "fixtures", "cover_sheet.json"),
                       "order.pdf"]),
        ]
        order, seen = [], set()
        for program, run_args in runs:
            new = set(executed(program, run_args, work, env)) & known - seen
            seen |= new
            order.extend(sorted(new))
    if "--check" in sys.argv[1:]:
        with open(OUTPUT) as f:
            committed = set(f.read().split())
        gone, missing = sorted(committed - seen), sorted(seen - committed)
        if len(gone) + len(missing) <= TOLERANCE:
            print(f"{os.path.relpath(OUTPUT, ROOT)} is current "
                  f"({len(gone) + len(missing)} names differ)")
            return 0
        print(f"{os.path.relpath(OUTPUT, ROOT)} is stale: {len(gone)} of its functions are not "
              f"executed (or gone), {len(missing)} executed ones are not in it; run "
              f"scripts/gen_startup_order.py {build} and commit the list")
        for name in gone[:20]:
            print(f"  - {name}")
        for name in missing[:20]:
            print(f"  + {name}")
        return 1
    with open(OUTPUT, "w") as f:
        f.write("\n".join(order) + "\n")
    print(f"{OUTPUT}: {len(order)} functions")
    return 0


if __name__ == "__main__":
    sys.exit(main())
