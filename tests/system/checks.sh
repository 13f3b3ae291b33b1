# Shared by the system test scripts (sourced): a folder of the script's own with HOME and the
# settings in it, a counted check, the warning line's pattern and the final verdict.
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" TZ=UTC
# Python checks of rendered pages import pgm.py from here.
PYTHONPATH="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export PYTHONPATH
mkdir -p "$HOME"
failures=0
warn_re='^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} WARN: '
check() { # description, condition...
  local what=$1; shift
  if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failures=$((failures + 1)); fi
}
finish() {
  echo "$failures failed"
  [ "$failures" -eq 0 ]
}
# The text pdftotext reads from a PDF, blank lines dropped.
sheet_text() {
  pdftotext "$1" - 2>/dev/null | sed '/^[[:space:]]*$/d'
}
