#!/usr/bin/env bash
# The program from the portable zip, unpacked into a new folder: its window
# appears with its title, typed keys change the table, Ctrl+C copies the whole
# table, Alt+F4 and taskkill (WM_CLOSE) both end it with status 0.
# Usage: program_test.sh ZIP WORK_DIR
source "$(dirname "$0")/wine.sh"

zip=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
unzip -q "$zip" -d "$work"
program=$(find "$work" -name quelt-pontszamitas.exe)
[ -n "$program" ] || fail "no quelt-pontszamitas.exe in $zip"

start_program "$program"
find_window
check_typing_and_copying
xdotool key alt+F4
expect_exit_status 0
echo "Alt+F4: ended with status 0"

start_program "$program"
find_window
wine taskkill /IM quelt-pontszamitas.exe >/dev/null 2>&1 || fail "taskkill failed"
expect_exit_status 0
echo "taskkill: ended with status 0"
echo "PASS: the program from the zip"
