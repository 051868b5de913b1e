# shellcheck shell=bash
# Helpers for trying the Windows program under Wine on an X server (DISPLAY
# set, WINEPREFIX set). Sourced by the tests beside it, not run.
#
# Every step waits for the state it needs before it acts, and acts once. While
# a program starts or closes, Wine creates, maps and drops windows of its own,
# and an X request aimed at one of them can end with an X error (BadWindow,
# BadMatch) that says nothing about the program: such a step is asked again
# until its deadline. Anything else (no window, a wrong table, a wrong exit
# status) fails at once.

set -euo pipefail

TITLE="Quelt pontszámítás"
# Seconds a state may take to come; generous, as Wine starts slowly on a
# machine that is busy with other work.
STATE_DEADLINE=60

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Whatever this Wine still runs when the test ends, passed or failed, ends
# with it: a program left running would keep Wine's services and server alive
# and hold up the next test.
trap 'timeout 30 wineserver -k >/dev/null 2>&1 || true' EXIT

# Runs the command until it succeeds; fails, naming the state, when
# STATE_DEADLINE runs out first.
wait_for() {
    local state=$1
    shift
    local deadline=$((SECONDS + STATE_DEADLINE))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$state: not so within $STATE_DEADLINE s"
        sleep 0.2
    done
}

# Runs an X client command and prints its output. An X error that Wine's own
# window changes cause is asked again until the deadline; any other failure
# fails at once.
x_request() {
    local deadline=$((SECONDS + STATE_DEADLINE))
    local errors output
    errors=$(mktemp)
    while true; do
        if output=$("$@" 2>"$errors"); then
            rm -f "$errors"
            printf '%s\n' "$output"
            return 0
        fi
        if ! grep -qE 'Bad(Window|Match|Drawable)' "$errors" || [ "$SECONDS" -ge "$deadline" ]; then
            local said
            said=$(cat "$errors")
            rm -f "$errors"
            fail "$* failed: $said"
        fi
        sleep 0.2
    done
}

# Starts PROGRAM [ARGUMENT...] under Wine in the background; sets PROGRAM_PID.
start_program() {
    wine "$@" >/dev/null 2>&1 &
    PROGRAM_PID=$!
    LAUNCHER=
}

# Starts the program through a launcher that may end before the program's
# window appears (a shortcut opened with start); sets PROGRAM_PID to the
# launcher's, whose end then says nothing.
start_through_launcher() {
    start_program "$@"
    LAUNCHER=yes
}

program_running() {
    kill -0 "$PROGRAM_PID" 2>/dev/null
}

# Sets WINDOW to a viewable window titled TITLE, if there is one
# (--onlyvisible: map state IsViewable). A search that an X error cut short
# (a window went away under it) finds nothing yet.
viewable_window() {
    [ -n "$LAUNCHER" ] || program_running || fail "the program ended before its window appeared"
    WINDOW=$(xdotool search --onlyvisible --limit 1 --name "^$TITLE\$" 2>/dev/null) &&
        [ -n "$WINDOW" ]
}

# Whether the X keyboard focus is at WINDOW or inside it.
focus_at_window() {
    local focused
    focused=$(x_request xdotool getwindowfocus -f)
    while [ -n "$focused" ] && [ "$focused" != 0 ]; do
        [ "$focused" = "$WINDOW" ] && return 0
        focused=$(parent_window "$focused") || return 1
    done
    return 1
}

# The parent of the window, in decimal as xdotool writes ids; 0 at the root.
parent_window() {
    local tree root parent
    tree=$(xwininfo -tree -id "$1" 2>/dev/null) || return 1
    root=$(sed -n 's/^ *Root window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")
    parent=$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")
    [ -n "$parent" ] || return 1
    [ "$parent" != "$root" ] || { echo 0; return 0; }
    echo $((parent))
}

# Gives the keyboard to WINDOW, unless it has it, until the focus is there.
focus_window() {
    focus_at_window || x_request xdotool windowfocus "$WINDOW" >/dev/null
    focus_at_window
}

# Waits for the program's window to be viewable, sets WINDOW, and waits until
# the keyboard focus is at it.
find_window() {
    wait_for "a viewable window titled \"$TITLE\"" viewable_window
    wait_for "the keyboard focus at the program's window" focus_window
}

window_gone() {
    ! xwininfo -id "$WINDOW" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Waits until every process of this Wine has ended (an installer, say, whose
# own programs go on after it); fails naming the state when the deadline runs
# out first.
wine_settled() {
    timeout "$STATE_DEADLINE" wineserver -w ||
        fail "$1: not so within $STATE_DEADLINE s"
}

# Whether the program has ended (its status is then ready to be read).
program_ended() {
    ! program_running
}

# Waits for the program to end and checks its exit status.
expect_exit_status() {
    local expected=$1 status=0
    wait_for "the program ended" program_ended
    wait "$PROGRAM_PID" || status=$?
    [ "$status" -eq "$expected" ] || fail "the program ended with status $status, not $expected"
}

CLIPBOARD_MARK="clipboard not yet written by the program"

# Puts a mark on the clipboard, so that a copy can be told from what was there.
mark_clipboard() {
    printf '%s' "$CLIPBOARD_MARK" | xclip -selection clipboard -loops 0 >/dev/null 2>&1 &
    wait_for "the clipboard marked" clipboard_holds_mark
}

clipboard_holds_mark() {
    [ "$(xclip -o -selection clipboard 2>/dev/null)" = "$CLIPBOARD_MARK" ]
}

# Sets COPIED to the clipboard's text once something other than the mark is there.
clipboard_changed() {
    COPIED=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r') &&
        [ -n "$COPIED" ] && [ "$COPIED" != "$CLIPBOARD_MARK" ]
}

# Types a castle count and copies the table; checks what the clipboard got.
check_typing_and_copying() {
    mark_clipboard
    focus_at_window || fail "the program's window lost the keyboard focus"
    xdotool key ctrl+a
    xdotool type --delay 100 25
    # Castle count, difficulty box, two boxes: the table is fifth.
    xdotool key --delay 100 Tab Tab Tab Tab ctrl+c
    wait_for "the table copied to the clipboard" clipboard_changed
    local expected
    expected=$(printf 'Elérhető pontszám\tMinimum (nap)\tMaximum (nap)\n500\t1\t19\n498\t20\t49')
    [ "$(head -n 3 <<<"$COPIED")" = "$expected" ] ||
        fail "the clipboard holds, from its start: $(head -n 3 <<<"$COPIED")"
    [ "$(sed -n '31p' <<<"$COPIED")" = "$(printf '442\t860\t889')" ] ||
        fail "the table's last row is $(sed -n '31p' <<<"$COPIED")"
    echo "typed 25, copied the table for 25 castles"
}
