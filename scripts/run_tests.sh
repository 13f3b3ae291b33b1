#!/usr/bin/env bash
# Runs a build's tests with CTest, in the locale that they need, and says plainly when tests
# were skipped: the end-to-end tests skip (CTest's SKIP_RETURN_CODE) where the machine refuses
# them a private network and mount namespace, and a summary of passes alone would hide it.
#
#   scripts/run_tests.sh BUILD_DIR [JOBS] [CTEST-ARGUMENTS...]
set -uo pipefail
build=$1
jobs=${2:-2}
shift $(($# < 2 ? $# : 2))

# Wine makes files with non-ASCII names only in a UTF-8 locale, and its messages are then
# English, as the tests expect; the Linux tests do not depend on it.
export LANG=C.UTF-8 LC_ALL=C.UTF-8

mkdir -p "$build/Testing"
log=$build/Testing/run_tests.log
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}

# Each skipped test with its reason: a script's "SKIPPED: why" line, or the message under
# GoogleTest's "Skipped"; the same reason is given once for all the tests that share it.
if grep -q '(Skipped)$' "$log"; then
  python3 - "$log" "$build/Testing/Temporary/LastTest.log" <<'PY'
import re, sys
summary, details = (open(p, errors="replace").read() for p in sys.argv[1:])
skipped = re.findall(r"^\s*\d+ - (\S+) \(Skipped\)$", summary, re.M)
reasons = {}
for block in re.split(r"^\d+/\d+ Testing: ", details, flags=re.M)[1:]:
    name = block.split("\n", 1)[0].strip()
    m = re.search(r"^SKIPPED: (.*)$", block, re.M) or re.search(r": Skipped\n(.+)$", block, re.M)
    reasons[name] = m.group(1).strip() if m else "no reason given"
by_reason = {}
for name in skipped:
    by_reason.setdefault(reasons.get(name, "no reason given"), []).append(name)
print(f"run_tests: {len(skipped)} tests were SKIPPED, not passed:")
for why, names in by_reason.items():
    shown = ", ".join(names) if len(names) <= 4 else f"{names[0]} and {len(names) - 1} more"
    print(f"  {why}: {shown}")
PY
fi
exit "$status"
