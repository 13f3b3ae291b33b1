#!/usr/bin/env python3
"""The manual pages: groff reads them without a single warning, and they keep up with the
programs, so that a command or an option the programs have is never missing from its page.

    man_pages.py MAN_FOLDER WENDMARK PAGRINO
"""
import os
import re
import subprocess
import sys

man_dir, wendmark, pagrino = sys.argv[1:4]
failures = 0


def check(what, ok, detail=""):
    global failures
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else ": " + detail))
    if not ok:
        failures += 1


def rendered(page):
    """The page as man shows it, wide enough that no entry is broken, without overstriking."""
    out = subprocess.run(
        ["groff", "-man", "-Tutf8", "-P-cbou", "-rLL=200n", "-rHY=0", page],
        capture_output=True, text=True, check=True, env=dict(os.environ, LC_ALL="C.UTF-8"),
    )
    return out.stdout


def section(text, name):
    """The lines of one section (its heading stands at the left margin, its body indented)."""
    lines = text.splitlines()
    try:
        start = lines.index(name) + 1
    except ValueError:
        return []
    end = next((i for i in range(start, len(lines)) if re.match(r"^[A-Z]", lines[i])), len(lines))
    return lines[start:end]


def usage(program, *args):
    out = subprocess.run([program, *args], capture_output=True, text=True)
    return out.stdout + out.stderr


pages = {"wendmark": os.path.join(man_dir, "wendmark.1"), "pagrino": os.path.join(man_dir, "pagrino.1")}

# Every warning groff knows (-ww): a broken macro call, a character that does not exist, a
# missing font, a line that will not fit.
for name, page in pages.items():
    run = subprocess.run(["groff", "-ww", "-z", "-man", page], capture_output=True, text=True)
    check(f"{name}.1: groff -ww reads it without warnings", run.returncode == 0 and not run.stderr,
          run.stderr.strip())
    text = rendered(page)
    for heading in ("NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "ENVIRONMENT", "FILES",
                    "EXAMPLES", "SEE ALSO"):
        check(f"{name}.1: section {heading}", bool(section(text, heading)))
    statuses = [l.split()[0] for l in section(text, "EXIT STATUS") if re.match(r"^ {7}[0-9] ", l)]
    check(f"{name}.1: exit statuses 0, 1 and 2", statuses == ["0", "1", "2"], str(statuses))
    check(f"{name}.1: NAME line", section(text, "NAME")[0].strip().startswith(name + " - "))

# wendmark: every option of its usage text ("  -ods string") has an entry in OPTIONS.
text = rendered(pages["wendmark"])
options = re.findall(r"^  -([a-z]+) ", usage(wendmark, "-h"), re.M)
check("wendmark -h lists options", len(options) >= 2, str(options))
entries = [l.strip() for l in section(text, "OPTIONS") if re.match(r"^ {7}-", l)]
for option in options:
    check(f"wendmark.1: option -{option}", any(e.startswith(f"-{option} ") for e in entries),
          str(entries))
check("wendmark.1: help options", "-h, -help, --help" in entries, str(entries))
synopsis = " ".join(section(text, "SYNOPSIS"))
for option in options:
    check(f"wendmark.1: -{option} in the synopsis", f"[-{option} " in synopsis, synopsis)

# pagrino: every command of its usage text ("  fonts install FONT.ttf   ...") has an entry in
# COMMANDS: the command's own words, then its arguments in lower case.
text = rendered(pages["pagrino"])
commands = re.findall(r"^  ([a-z].*?)  +\S", usage(pagrino, "help"), re.M)
check("pagrino help lists commands", len(commands) >= 4, str(commands))
entries = [l.strip() for l in section(text, "COMMANDS") if re.match(r"^ {7}[a-z]", l)]
synopsis = " ".join(l.strip() for l in section(text, "SYNOPSIS"))
for command in commands:
    words = command.lower()
    check(f"pagrino.1: command '{command}'",
          any(e == words or e.startswith(words + ",") for e in entries), str(entries))
    if not words.startswith("help"):
        check(f"pagrino.1: '{command}' in the synopsis", f"pagrino {words}" in synopsis, synopsis)

print(f"{failures} failed")
sys.exit(1 if failures else 0)
