# shellcheck shell=bash
# Shared by every command: install what is missing, build with a preset, run
# under a virtual X server, run the test suites. Sourced, not run.

set -euo pipefail

QUELT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Installs the Debian packages that are not there yet: as root directly,
# otherwise through sudo where it exists; failing both, says what to run.
quelt_require_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "These Debian packages are missing: ${missing[*]}" >&2
            echo "Install them as root with:" >&2
            echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
            exit 1
        fi
    fi
    echo "Installing ${missing[*]} ..."
    quelt_apt_get "${sudo[@]}" -- update
    quelt_apt_get "${sudo[@]}" -- install -y --no-install-recommends "${missing[@]}"
}

# Runs apt-get (after the optional sudo before "--") and waits, up to ten
# minutes, while another apt or a desktop's automatic updates hold the package
# manager's locks, instead of failing at once. DPkg::Lock::Timeout waits for
# dpkg's lock only; the lock on apt's lists (apt-get update) is waited for by
# trying again.
quelt_apt_get() {
    local prefix=()
    while [ "$1" != "--" ]; do
        prefix+=("$1")
        shift
    done
    shift
    local deadline=$((SECONDS + 600))
    local log
    log=$(mktemp)
    while true; do
        if DEBIAN_FRONTEND=noninteractive "${prefix[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@" \
            2> >(tee "$log" >&2); then
            rm -f "$log"
            return 0
        fi
        if grep -qE 'Could not get lock|Unable to lock|Unable to acquire' "$log" &&
            [ "$SECONDS" -lt "$deadline" ]; then
            echo "Another package manager holds its lock; waiting ..." >&2
            sleep 5
            continue
        fi
        rm -f "$log"
        return 1
    done
}

# What building the program and its tests needs; the fonts give every accented
# letter, Qt's translations its own texts in Hungarian, Qt's private headers
# let a test tell Qt that a screen reader listens, and fontTools makes a test's
# font that lacks some letters.
# shellcheck disable=SC2034 # The package lists are read by the commands that source this.
QUELT_BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-base-dev-tools qt6-base-private-dev
                      libgl-dev googletest libgtest-dev libx11-dev fonts-dejavu-core
                      fonts-liberation2 qt6-translations-l10n python3-fonttools)
# What running the tests needs besides: a virtual X server, a keyboard driver
# for it, a headless Wayland compositor with Qt's Wayland platform, the tools
# that check the install and build and check the package, and what the
# release's licence tools read with (SPDX licence expressions, the JSON
# schemas of the bill of materials) and the type checker they pass, and the
# checks of the C++ format and of the shell scripts.
# shellcheck disable=SC2034
QUELT_TEST_PACKAGES=(desktop-file-utils appstream lintian man-db dpkg-dev file xvfb xauth xdotool
                     weston qt6-wayland python3-jsonschema python3-license-expression mypy
                     clang-format shellcheck)
# What the release tools' bill of materials is written with, on Debian 13:
# CycloneDX's library and the package URLs' (Debian 12 has neither; there the
# tools and their tests run in the Debian 13 root, scripts/lib/debian13.sh).
# shellcheck disable=SC2034
QUELT_RELEASE_TOOL_PACKAGES=(python3-cyclonedx-lib python3-packageurl)
# What the fuzz target is built with: clang and its libFuzzer runtime, under
# the names that follow each Debian's default clang (14 in Debian 12, 19 in 13).
# shellcheck disable=SC2034
QUELT_FUZZ_PACKAGES=(clang libclang-rt-dev)

# True on Debian 13, the Debian 13 root included.
quelt_on_debian13() {
    [ -n "${QUELT_IN_DEBIAN13:-}" ] ||
        [ "$(. /etc/os-release && echo "${ID:-}-${VERSION_ID:-}")" = debian-13 ]
}

# Configures (once) and builds with the given preset: the named targets, or
# everything.
quelt_build() {
    local preset=$1
    shift
    cd "$QUELT_ROOT"
    # A configure that stopped half way leaves a cache but no build files.
    if [ ! -f "build/$preset/CMakeCache.txt" ] || [ ! -f "build/$preset/build.ninja" ]; then
        cmake --preset "$preset"
    fi
    if [ $# -gt 0 ]; then
        cmake --build --preset "$preset" --target "$@"
    else
        cmake --build --preset "$preset"
    fi
}

# Runs the command with DISPLAY at a virtual X server of its own, started for
# it and stopped after it. The server picks a free display number itself and
# says which once it takes connections (-displayfd), so that two runs started
# at once never race for one number, as xvfb-run -a's look for a free one can.
quelt_xvfb() {
    local dir
    dir=$(mktemp -d)
    local cookie
    cookie=$(mcookie)
    touch "$dir/server" "$dir/client"
    # The server takes every cookie of its authority file whatever display
    # number it is written for; the clients' file names the real number.
    xauth -q -f "$dir/server" add :0 . "$cookie"
    mkfifo "$dir/display"
    Xvfb -displayfd 3 -nolisten tcp -auth "$dir/server" -screen 0 1280x1024x24 \
        3>"$dir/display" >"$dir/log" 2>&1 &
    local server=$!
    local number=
    if ! read -r -t 60 number <"$dir/display" || [ -z "$number" ]; then
        kill "$server" 2>/dev/null || true
        echo "The virtual X server did not start within 60 s:" >&2
        cat "$dir/log" >&2
        rm -rf "$dir"
        return 1
    fi
    xauth -q -f "$dir/client" add ":$number" . "$cookie"
    local status=0
    DISPLAY=":$number" XAUTHORITY="$dir/client" "$@" || status=$?
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -rf "$dir"
    return "$status"
}

# Widget tests on Qt's offscreen platform, then again on a real X server
# (Xvfb) together with the program driven from outside. Ends with one line
# that counts the tests of both runs, and fails if any failed. A second
# argument names labels the first run leaves out besides e2e.
quelt_run_tests() {
    local preset=$1
    local skipped=e2e${2:+|$2}
    cd "$QUELT_ROOT"
    local log
    log=$(mktemp)
    local status=0
    ctest --preset "$preset" -LE "$skipped" 2>&1 | tee "$log" || status=1
    quelt_xvfb env QT_QPA_PLATFORM=xcb \
        ctest --preset "$preset" -L 'ui|e2e' 2>&1 | tee -a "$log" || status=1
    # CTest writes no totals a script can read but its summary line, "N% tests
    # passed, F tests failed out of T", one a run: those lines are summed.
    local passed=0 failed=0 run_failed run_total
    while read -r run_failed run_total; do
        failed=$((failed + run_failed))
        passed=$((passed + run_total - run_failed))
    done < <(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\? failed out of \([0-9]*\)$/\1 \2/p' "$log")
    rm -f "$log"
    if [ "$passed" -eq 0 ]; then
        status=1
    fi
    echo
    echo "all runs: $passed passed, $failed failed"
    return "$status"
}
