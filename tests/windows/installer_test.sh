#!/usr/bin/env bash
# The installer: installs silently, lists the program under installed programs
# with its icon and version, puts a Start-menu entry that starts it, and its
# uninstaller leaves nothing of the program behind.
# Usage: installer_test.sh SETUP_EXE VERSION
source "$(dirname "$0")/wine.sh"

setup=$1
version=$2
drive_c=$WINEPREFIX/drive_c
folder="$drive_c/Program Files/$TITLE"
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$TITLE"
key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$TITLE"

# The programs list entry as Windows keeps it (reg export writes UTF-16;
# reg query would print in the console's code page).
programs_entry() {
    rm -f "$drive_c/entry.reg"
    wine reg export "$key" 'C:\entry.reg' /y >/dev/null 2>&1 || return 1
    iconv -f UTF-16LE -t UTF-8 "$drive_c/entry.reg" | tr -d '\r'
}

wine "$setup" /S
wine_settled "the installer and its processes ended"
[ -f "$folder/quelt-pontszamitas.exe" ] || fail "nothing installed in $folder"
[ -f "$menu/$TITLE.lnk" ] || fail "no Start-menu entry in $menu"
listed=$(programs_entry) || fail "not listed under installed programs"
grep -qx "\"DisplayName\"=\"$TITLE\"" <<<"$listed" || fail "listed without its name: $listed"
grep -qx "\"DisplayVersion\"=\"$version\"" <<<"$listed" || fail "listed without its version: $listed"
grep -q '^"DisplayIcon"=".*quelt-pontszamitas.exe"$' <<<"$listed" ||
    fail "listed without its icon: $listed"
echo "installed, with a Start-menu entry and listed as $TITLE $version"

# The Start-menu entry, opened as Explorer opens it: start hands the shortcut
# to the shell and may end at once, so the program is followed by its window.
start_through_launcher start "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\$TITLE\\$TITLE.lnk"
find_window
check_typing_and_copying
xdotool key alt+F4
wait_for "the program's window closed" window_gone
# Every process of this Wine gone, so that no file is in use.
wine_settled "every process of the program's Wine ended"
echo "started from the Start-menu entry and closed"

wine "$folder/Uninstall.exe" /S
wine_settled "the uninstaller and its processes ended"
[ ! -e "$folder" ] || fail "the uninstaller left $(find "$folder" | head -n 5)"
[ ! -e "$menu" ] || fail "the uninstaller left the Start-menu entry"
if programs_entry >/dev/null; then
    fail "the uninstaller left the programs list entry"
fi
echo "PASS: the installer and the uninstaller"
