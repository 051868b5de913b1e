#!/usr/bin/env bash
# What a Windows screen reader hears of the program, under Wine 10's UI
# Automation (Debian 13's Wine; Debian 12's Wine 8 has no UI Automation client):
# the program from the zip is read from another process by
# tests/windows/uia/screenreader_view.cpp, built here with Debian 13's
# MinGW-w64 (whose headers declare the client's interfaces):
#  - every input is found by its name and type, the difficulty box's own edit
#    too, and the table whole: its headers and all 30 rows, those scrolled
#    away marked offscreen;
#  - the keyboard focus is at the castle count at start, then at each input in
#    turn after each Tab;
#  - a change of the castle count raises UI Automation's notification with the
#    text a screen reader speaks, once, and the focus stays where it was.
#    Wine 10 delivers no notification to its clients yet (its
#    UiaRaiseNotificationEvent is a stub that traces its arguments), so the
#    notification is read from Wine's trace of the program's call.
# Usage: screenreader_test.sh ZIP CLIENT_SOURCE WORK_DIR (DISPLAY, WINEPREFIX set)
source "$(dirname "$0")/wine.sh"

zip=$1
client_source=$2
work=$3
rm -rf "$work"
mkdir -p "$work"
client=$work/screenreader_view.exe
x86_64-w64-mingw32-g++-posix -std=c++17 -O1 -Wall -Wextra -Werror -municode -static \
    "$client_source" -o "$client" -luiautomationcore -lole32 -loleaut32 -luuid ||
    fail "the UI Automation client did not build"
unzip -q "$zip" -d "$work/app"
program=$(find "$work/app" -name quelt-pontszamitas.exe)
[ -n "$program" ] || fail "no quelt-pontszamitas.exe in $zip"

# The client, without Wine's trace, which is the program's alone.
read_window() {
    WINEDEBUG=-all wine "$client" "$@"
}

log=$work/program.log
WINEDEBUG=fixme+uiautomation wine "$program" >"$log" 2>&1 &
PROGRAM_PID=$!
LAUNCHER=
find_window

read_window tree || fail "a screen reader does not find every input and the whole table"
read_window focus "Várak száma:" || fail "the focus is not heard at the castle count at start"
for next in "Játszott nehézségi fok:" "Ellenségek legyőzése" "Grál kiásása"; do
    xdotool key Tab
    read_window focus "$next" || fail "the focus is not heard at \"$next\" after Tab"
done
xdotool key shift+Tab shift+Tab shift+Tab
read_window focus "Várak száma:" || fail "the focus did not come back to the castle count"

# What UI Automation's notification carries, as Wine traces the call: the
# text in Wine's notation, the kind (2, an action completed) and how it
# is processed (1, the most recent important one).
notified() {
    grep -a 'UiaRaiseNotificationEvent' "$log" | sed -n 's/.*, 2, 1, L"\(.*\)", L"quelt-pontszamitas.table").*/\1/p'
}
notifications_at_least() {
    [ "$(notified | wc -l)" -ge "$1" ]
}
xdotool key ctrl+a
xdotool type --delay 100 123
wait_for "the change of the castle count notified" notifications_at_least 1
# A further change, notified too: by then a second notification of the
# first change would have come.
xdotool type --delay 100 4
wait_for "the second change notified" notifications_at_least 2
first=$(notified | head -n 1)
# Wine writes the en dash of "1–117" as \2013.
[ "$first" = '500 pont, 1\2013117. nap' ] || fail "the change was notified as \"$first\""
[ "$(notified | grep -cxF "$first")" -eq 1 ] || fail "the change was notified more than once"
read_window focus "Várak száma:" || fail "the notification moved the focus"
echo "notified once: $first"

xdotool key alt+F4
expect_exit_status 0
echo "PASS: what a screen reader hears, under Wine 10"
