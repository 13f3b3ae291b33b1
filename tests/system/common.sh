# Sourced by the system tests: a throwaway folder $work that is also the home folder, so that
# the programs prepare their settings there and not in the user's, and check, which prints each
# result and counts the failures for finish.
work=$(mktemp -d)
# Folders a test made read-only must be writable again to be removed.
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TZ=UTC
# Python checks of rendered pages import pgm.py from here.
PYTHONPATH="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export PYTHONPATH
mkdir -p "$HOME"
failures=0
check() { # description, condition...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
finish() {
  echo "$failures failed"
  [ "$failures" -eq 0 ]
}
