#!/usr/bin/env bash
# The program on Wayland: started under a headless Weston, it shows its window
# (a titled toplevel whose surface gets a buffer) and closes cleanly, with exit
# status 0, when the session asks it to end (SIGTERM).
# Usage: wayland_test.sh PROGRAM
set -uo pipefail
program=$1
runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT
fail() { echo "FAIL: $1" >&2; tail -n 20 "$runtime/$2.log" >&2; exit 1; }

# Seconds a state may take to come: generous, for a machine busy with other work.
deadline_s=60

export XDG_RUNTIME_DIR=$runtime
weston --backend=headless-backend.so --socket=quelt-test --idle-time=0 --no-config \
    >"$runtime/weston.log" 2>&1 &
weston_pid=$!
deadline=$((SECONDS + deadline_s))
until [ -S "$runtime/quelt-test" ]; do
    kill -0 "$weston_pid" 2>/dev/null || fail "weston ended before taking connections" weston
    [ "$SECONDS" -lt "$deadline" ] || fail "weston took no connections within $deadline_s s" weston
    sleep 0.1
done

# WAYLAND_DEBUG logs the client's requests: the window is shown once its
# surface is given a buffer after its title is set. Objects are named
# interface@id by libwayland before 1.23 (Debian 12), interface#id since.
env -u DISPLAY WAYLAND_DISPLAY=quelt-test QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
    "$program" >"$runtime/program.log" 2>&1 &
program_pid=$!
shown() {
    grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Quelt pontszámítás")' "$runtime/program.log" &&
        sed -n '/set_title("Quelt pontszámítás")/,$p' "$runtime/program.log" |
        grep -q 'wl_surface[@#][0-9]*\.attach(wl_buffer[@#]'
}
deadline=$((SECONDS + deadline_s))
until shown; do
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before showing its window" program
    [ "$SECONDS" -lt "$deadline" ] || fail "no window shown within $deadline_s s" program
    sleep 0.1
done

kill -TERM "$program_pid"
deadline=$((SECONDS + deadline_s))
while kill -0 "$program_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program did not end within $deadline_s s of SIGTERM" program
    sleep 0.1
done
wait "$program_pid"
status=$?
program_pid=
[ "$status" -eq 0 ] || fail "exit status $status, not 0" program
echo "ok: shown on Wayland and closed with status 0"
