# Helpers for trying the Windows program under Wine on an X server (DISPLAY
# set, WINEPREFIX set). Sourced by the tests beside it, not run.

set -euo pipefail

TITLE="Quelt pontszámítás"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts PROGRAM [ARGUMENT...] under Wine in the background; sets PROGRAM_PID.
start_program() {
    wine "$@" >/dev/null 2>&1 &
    PROGRAM_PID=$!
}

# Waits for the program's window, sets WINDOW and gives it the keyboard.
# xdotool walks the whole window tree and ends with an X error when a window
# goes away under it, which Wine's short-lived windows do while a program
# starts; so a failed search is asked again rather than trusted.
find_window() {
    local deadline=$((SECONDS + 60))
    WINDOW=
    until WINDOW=$(xdotool search --limit 1 --name "^$TITLE\$" 2>/dev/null) && [ -n "$WINDOW" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "no window titled \"$TITLE\" appeared"
        sleep 0.5
    done
    xdotool windowactivate --sync "$WINDOW" 2>/dev/null || xdotool windowfocus --sync "$WINDOW"
    sleep 1
}

# Waits for the program to end and checks its exit status.
expect_exit_status() {
    local expected=$1 status=0
    timeout 60 tail --pid="$PROGRAM_PID" -f /dev/null || fail "the program did not end"
    wait "$PROGRAM_PID" || status=$?
    [ "$status" -eq "$expected" ] || fail "the program ended with status $status, not $expected"
}

# Types a castle count and copies the table; checks what the clipboard got.
check_typing_and_copying() {
    xdotool key ctrl+a
    xdotool type --delay 100 25
    # Castle count, difficulty box, two boxes: the table is fifth.
    xdotool key --delay 100 Tab Tab Tab Tab ctrl+c
    sleep 1
    local copied
    copied=$(xclip -o -selection clipboard | tr -d '\r')
    local expected
    expected=$(printf 'Elérhető pontszám\tMinimum (nap)\tMaximum (nap)\n500\t1\t19\n498\t20\t49')
    [ "$(head -n 3 <<<"$copied")" = "$expected" ] ||
        fail "the clipboard holds, from its start: $(head -n 3 <<<"$copied")"
    [ "$(sed -n '31p' <<<"$copied")" = "$(printf '442\t860\t889')" ] ||
        fail "the table's last row is $(sed -n '31p' <<<"$copied")"
    echo "typed 25, copied the table for 25 castles"
}
