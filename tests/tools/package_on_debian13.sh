#!/usr/bin/env bash
# The release's .deb, built on Debian 12, on Debian 13 as players have it
# (run as root inside a Debian 13 root): apt installs it with Debian 13's own
# Qt, the installed program shows its window on an X server and ends with
# status 0 when asked to close (SIGTERM), and removing the package leaves
# none of its files behind.
# Usage: package_on_debian13.sh DEB (DISPLAY set)
set -euo pipefail
deb=$1
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
deadline_s=60

DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb" >/dev/null ||
    fail "apt could not install $deb"
mapfile -t files < <(dpkg -L quelt-pontszamitas | while read -r path; do
                         [ -f "$path" ] && echo "$path"; done)
[ "${#files[@]}" -gt 0 ] || fail "the package installed no files"
echo "installed $(dpkg-query -W -f='${Version}' quelt-pontszamitas), with" \
     "$(dpkg-query -W -f='${Package} ${Version}\n' 'libqt6core6*' | awk 'NF == 2')"

quelt-pontszamitas >/tmp/program.log 2>&1 &
program=$!
shown() {
    xdotool search --onlyvisible --name '^Quelt pontszámítás$' >/dev/null 2>&1
}
deadline=$((SECONDS + deadline_s))
until shown; do
    kill -0 "$program" 2>/dev/null || { cat /tmp/program.log >&2; fail "the program ended before its window appeared"; }
    [ "$SECONDS" -lt "$deadline" ] || fail "no window shown within $deadline_s s"
    sleep 0.2
done
kill -TERM "$program"
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || { cat /tmp/program.log >&2; fail "the program ended with status $status on SIGTERM"; }
echo "the installed program showed its window and closed with status 0"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -q --purge quelt-pontszamitas >/dev/null ||
    fail "apt could not remove the package"
for path in "${files[@]}"; do
    [ ! -e "$path" ] || fail "$path is left after the package was removed"
done
if dpkg-query -W -f='${Status}\n' quelt-pontszamitas 2>/dev/null | grep -qx 'install ok installed'; then
    fail "dpkg still has the package installed"
fi
echo "PASS: the .deb installs, runs and is removed on Debian 13"
