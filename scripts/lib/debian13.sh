# shellcheck shell=bash
# The Debian 13 root everything Windows is built and tried in: made once
# into the cache, run in as a throwaway overlay. Sourced after common.sh.

# What the machine needs to make the root and run in it.
QUELT_WINDOWS_PACKAGES=(debootstrap)

# Where the roots and the Qts for Windows are kept between runs, each named
# after its recipe.
QUELT_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/quelt-pontszamitas

# The Debian 13 root: made once with debootstrap from the Debian mirror apt
# uses into the cache, named after its recipe, so that a change of the recipe
# makes a new one; everything runs in a throwaway overlay of it, so that it
# stays as it was made. Making it and running in it need root. In it:
#  - MinGW-w64 (the POSIX thread model: Qt needs std::thread), CMake, Ninja
#    and Meson, Debian's own source packages (deb-src) and the tools that
#    unpack and patch them, and the host Qt whose tools the cross build runs
#    (with the compiler and OpenGL headers its CMake files ask for), to build
#    the Windows Qt, its libraries and the program;
#  - GoogleTest's sources for the tests, NSIS for the installer, zip, and
#    Python with its SPDX and JSON schema libraries for the licence notices
#    and the bill of materials;
#  - Wine 10 (which has a UI Automation client, as Wine 8 has not) with a
#    virtual X server and the tools that drive and read it, ImageMagick and
#    7-Zip to read screenshots and the installer;
#  - Qt's translations, and the Qt libraries and fonts the .deb depends on,
#    to try the .deb as a player on Debian 13 has it;
#  - everything the test command and the fuzz target need, so that both run
#    on Debian 13 as on the Debian 12 host; CycloneDX's and the package URLs'
#    libraries for the bill of materials (Debian 12 has neither);
#  - emscripten and Node.js for the web page's module; for the page's tests,
#    Chromium with its languages and WebDriver, WebKit's WebDriver with its
#    MiniBrowser, Firefox ESR with its Hungarian, the locales to generate a
#    Hungarian one, and the accessibility bus with its Python client and D-Bus,
#    to read what a screen reader gets from WebKit.
QUELT_DEBIAN13_PACKAGES=(g++-mingw-w64-x86-64-posix cmake ninja-build meson dpkg-dev perl patch
                         qt6-base-dev qt6-base-dev-tools g++ libgl-dev googletest nsis zip
                         unzip xz-utils file python3 python3-license-expression
                         python3-jsonschema wine wine64 xvfb xauth xdotool x11-utils xclip
                         imagemagick p7zip-full ca-certificates libqt6widgets6 qt6-qpa-plugins
                         fonts-liberation2 fonts-dejavu-core qt6-translations-l10n git
                         "${QUELT_BUILD_PACKAGES[@]}" "${QUELT_TEST_PACKAGES[@]}"
                         "${QUELT_FUZZ_PACKAGES[@]}" "${QUELT_RELEASE_TOOL_PACKAGES[@]}"
                         emscripten nodejs chromium chromium-l10n chromium-driver python3-selenium
                         webkit2gtk-driver firefox-esr firefox-esr-l10n-hu locales at-spi2-core
                         python3-pyatspi gir1.2-atspi-2.0 dbus dbus-x11)

# The Debian mirror this machine's apt uses, from whichever of apt's source
# files exist (a machine may have only the deb822 ones, or only the old list);
# Debian's own where none names one.
quelt_debian_mirror() {
    local files=() file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources \
                /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && files+=("$file")
    done
    local found=
    if [ ${#files[@]} -gt 0 ]; then
        found=$(awk '/^(URIs:|deb )/ { for (i = 2; i <= NF; i++)
                         if ($i ~ /^https?:\/\/.*\/debian\/?$/) { print $i; exit } }' "${files[@]}")
    fi
    echo "${found:-http://deb.debian.org/debian}"
}

# The root's folder, named after its recipe: the package list and the body of
# the function that makes it (declare -f, so that moving it changes nothing).
quelt_debian13_dir() {
    local key
    key=$( (printf '%s\n' "${QUELT_DEBIAN13_PACKAGES[@]}"; declare -f quelt_make_debian13) |
          sha256sum | cut -c1-12)
    echo "$QUELT_CACHE/debian13-$key"
}

# Makes the Debian 13 root unless the cache has it; sets QUELT_DEBIAN13. Two
# commands that want it at once (CI makes it in the background while the test
# command may need it) take turns: the second waits and then finds it made.
quelt_debian13() {
    QUELT_DEBIAN13=$(quelt_debian13_dir)
    [ -f "$QUELT_DEBIAN13/.complete" ] && return 0
    mkdir -p "$QUELT_CACHE"
    (
        flock 9 || exit 1
        [ -f "$QUELT_DEBIAN13/.complete" ] || quelt_make_debian13
    ) 9>"$QUELT_CACHE/debian13.lock"
}

quelt_make_debian13() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "Making the Debian 13 root needs root (debootstrap, chroot)." >&2
        return 1
    fi
    quelt_require_packages debootstrap
    local mirror
    mirror=$(quelt_debian_mirror)
    echo "Making a Debian 13 root for the Windows build in $QUELT_DEBIAN13 (once) ..."
    local started=$SECONDS work=$QUELT_DEBIAN13.work
    rm -rf "$QUELT_DEBIAN13" "$work"
    mkdir -p "$(dirname "$work")"
    # Each step checked: this may run where errexit is off (an if's condition).
    debootstrap --variant=minbase trixie "$work" "$mirror" >"$work.log" 2>&1 ||
        { tail -n 20 "$work.log" >&2; echo "debootstrap of Debian 13 failed" >&2; return 1; }
    # Debian's source packages too, from the same suites, security updates included.
    printf 'deb %s trixie-updates main\ndeb %s-security trixie-security main\n' \
        "${mirror%/}" "${mirror%/}" >>"$work/etc/apt/sources.list" || return 1
    sed -n 's/^deb /deb-src /p' "$work/etc/apt/sources.list" \
        >"$work/etc/apt/sources.list.d/sources.list" || return 1
    cp /etc/resolv.conf "$work/etc/resolv.conf" || return 1
    quelt_chroot "$work" bash -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "$@" && apt-get clean' _ \
        "${QUELT_DEBIAN13_PACKAGES[@]}" >>"$work.log" 2>&1 ||
        { tail -n 20 "$work.log" >&2; echo "Debian 13's packages did not install" >&2; return 1; }
    rm -f "$work.log"
    mv "$work" "$QUELT_DEBIAN13" && touch "$QUELT_DEBIAN13/.complete"
    echo "Debian 13 root made in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
}

# Runs COMMAND [ARGUMENT...] with each FOLDER bound at PLACE (made where
# missing), and unbinds them after it, in the reverse order:
# quelt_with_binds FOLDER=PLACE... -- COMMAND...
quelt_with_binds() {
    local bound=() pair status=0
    while [ "$1" != "--" ]; do
        pair=$1
        shift
        mkdir -p "${pair#*=}"
        if mount --bind "${pair%%=*}" "${pair#*=}"; then
            bound=("${pair#*=}" "${bound[@]}")
        else
            status=1
            break
        fi
    done
    while [ "$1" != "--" ]; do shift; done
    shift
    if [ "$status" -eq 0 ]; then
        "$@" || status=$?
    fi
    for pair in "${bound[@]}"; do
        umount -l "$pair"
    done
    return "$status"
}

# Runs COMMAND [ARGUMENT...] as root in the root folder ROOT, with the
# kernel's file systems bound into it: quelt_chroot ROOT COMMAND...
quelt_chroot() {
    local root=$1
    shift
    quelt_with_binds /proc="$root/proc" /sys="$root/sys" /dev="$root/dev" \
        /dev/pts="$root/dev/pts" -- chroot "$root" env -i HOME=/root LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@"
}

# Makes the system in the folder ROOT trust the certificate authorities this
# machine was given on top of Debian's (a network's own, as a machine behind it
# has), so that what reaches a registry over HTTPS here (npm) does there too.
quelt_trust_local_authorities() {
    local root=$1
    compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null || return 0
    [ -f "$root/etc/ssl/certs/ca-certificates.crt" ] || return 0
    mkdir -p "$root/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
    cat /usr/local/share/ca-certificates/*.crt >>"$root/etc/ssl/certs/ca-certificates.crt"
}

# Runs COMMAND [ARGUMENT...] as root in a throwaway overlay of the Debian 13
# root, with each FOLDER bound at PATH inside it:
# quelt_in_debian13_overlay FOLDER=PATH... -- COMMAND...
quelt_in_debian13_overlay() {
    local layer status=0 binds=()
    layer=$(mktemp -d)
    while [ "$1" != "--" ]; do
        binds+=("${1%%=*}=$layer/root${1#*=}")
        shift
    done
    shift
    mkdir -p "$layer/upper" "$layer/work" "$layer/root"
    mount -t overlay overlay \
        -o "lowerdir=$QUELT_DEBIAN13,upperdir=$layer/upper,workdir=$layer/work" "$layer/root" ||
        { rm -rf "$layer"; return 1; }
    cp /etc/resolv.conf "$layer/root/etc/resolv.conf"
    quelt_trust_local_authorities "$layer/root"
    quelt_with_binds "${binds[@]}" -- quelt_chroot "$layer/root" "$@" || status=$?
    umount -l "$layer/root"
    rm -rf "$layer"
    return "$status"
}

# Runs COMMAND [ARGUMENT...] in a throwaway overlay of the Debian 13 root,
# with the folder SHARED bound at /work: quelt_in_debian13 SHARED COMMAND...
quelt_in_debian13() {
    local shared=$1
    shift
    quelt_in_debian13_overlay "$shared=/work" -- "$@"
}

# Runs COMMAND [ARGUMENT...] in a throwaway overlay of the Debian 13 root
# (made first where the cache has none), in the current folder, with this
# source tree and the cache bound at the same paths as here, so that every
# path a build writes means the same inside and out, and each further FOLDER
# bound at PATH after them. The release's settings (time stamp, zone, locale,
# user) go along; QUELT_IN_DEBIAN13 says where it runs:
# quelt_in_debian13_tree [FOLDER=PATH...] -- COMMAND...
quelt_in_debian13_tree() {
    local binds=("$QUELT_ROOT=$QUELT_ROOT" "$QUELT_CACHE=$QUELT_CACHE")
    while [ "$1" != "--" ]; do
        binds+=("$1")
        shift
    done
    shift
    if [ "$(id -u)" -ne 0 ]; then
        echo "This runs in a Debian 13 root (chroot, mount): run it as root." >&2
        return 1
    fi
    quelt_require_packages "${QUELT_WINDOWS_PACKAGES[@]}"
    quelt_debian13 || return 1
    mkdir -p "$QUELT_CACHE"
    local settings=(QUELT_IN_DEBIAN13=1 "XDG_CACHE_HOME=$(dirname "$QUELT_CACHE")") name
    for name in SOURCE_DATE_EPOCH TZ LANG LC_ALL LANGUAGE USER LOGNAME CI QUELT_DEB_DISTRO \
                QUELT_SKIP_LABELS QUELT_WEB_ENGINES; do
        [ -n "${!name+set}" ] && settings+=("$name=${!name}")
    done
    # shellcheck disable=SC2016 # The inner shell expands its own arguments.
    quelt_in_debian13_overlay "${binds[@]}" -- \
        env "${settings[@]}" bash -c 'cd "$1" && shift && "$@"' _ "$PWD" "$@"
}

# The Windows build and its tests: quelt_in_windows_root COMMAND...
quelt_in_windows_root() {
    quelt_in_debian13_tree -- "$@"
}

# Runs the test command (./scripts/test) on Debian 13, in the root, with
# build/debian13 of this tree in place of build/, so that its build never
# mixes with this machine's. Ends with the test command's count.
quelt_test_on_debian13() {
    mkdir -p "$QUELT_ROOT/build/debian13"
    quelt_in_debian13_tree "$QUELT_ROOT/build/debian13=$QUELT_ROOT/build" -- \
        "$QUELT_ROOT/scripts/test"
}

# Runs the release's licence and security tools (packaging/quelt_release) with
# Debian 13's Python, whose CycloneDX and package URL libraries they use:
# directly on Debian 13 (the root included), elsewhere in the root.
quelt_release_tools() {
    local tools=(env "PYTHONPATH=$QUELT_ROOT/packaging" /usr/bin/python3 -m quelt_release "$@")
    if quelt_on_debian13; then
        "${tools[@]}"
    else
        quelt_in_windows_root "${tools[@]}"
    fi
}

# Runs the calling script again in the Debian 13 root, with its arguments,
# unless it runs there already: quelt_windows_script "$0" "$@" at a script's
# start, and an exit with the script's status where it ran there.
quelt_windows_script() {
    [ -n "${QUELT_IN_DEBIAN13:-}" ] && return 0
    local status=0
    quelt_in_windows_root "$QUELT_ROOT/scripts/$(basename "$1")" "${@:2}" || status=$?
    exit "$status"
}

# Stops unless this runs in the Debian 13 root (quelt_in_windows_root).
quelt_need_debian13_root() {
    if [ -z "${QUELT_IN_DEBIAN13:-}" ]; then
        echo "The Windows build runs in the Debian 13 root: call it through" \
             "quelt_in_windows_root." >&2
        exit 1
    fi
}
