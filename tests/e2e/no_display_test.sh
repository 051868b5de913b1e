#!/usr/bin/env bash
# The program started where no display can be opened: one line on standard
# error that says so and how to run it, and exit status 1 (no abort).
# Usage: no_display_test.sh PROGRAM
set -uo pipefail
program=$1
stderr_file=$(mktemp)
trap 'rm -f "$stderr_file"' EXIT

fail() { echo "FAIL: $*" >&2; echo "--- standard error:" >&2; cat "$stderr_file" >&2; exit 1; }

for case in "nothing set" "an X display nobody serves"; do
    if [ "$case" = "nothing set" ]; then
        env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>"$stderr_file" >/dev/null
    else
        env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:9876 "$program" 2>"$stderr_file" >/dev/null
    fi
    status=$?
    [ "$status" -eq 1 ] || fail "$case: exit status $status, not 1"
    [ "$(wc -l <"$stderr_file")" -eq 1 ] || fail "$case: not one line"
    grep -q "cannot open a display" "$stderr_file" || fail "$case: does not say what is missing"
    grep -q "xvfb-run" "$stderr_file" || fail "$case: does not say how to run it"
    ! grep -qi "reinstall" "$stderr_file" || fail "$case: advises to reinstall"
    echo "ok: $case"
done
