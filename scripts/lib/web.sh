# shellcheck shell=bash
# The web page's module: built by Debian 13's emscripten and run by Debian 13's
# Node.js, directly on Debian 13, in the Debian 13 root on Debian 12. Sourced
# after common.sh.

# What building and trying the module needs on Debian 13.
QUELT_WEB_PACKAGES=(emscripten nodejs cmake ninja-build python3 dpkg-dev)
# The module and its JavaScript, gzip-compressed, may weigh this much at most.
QUELT_WEB_MAX_GZIP_BYTES=$((15 * 1024))
QUELT_WEB_DIR=$QUELT_ROOT/build/web
# The page's files packed, as the release ships them.
QUELT_WEB_ZIP_DIR=$QUELT_ROOT/build/web-zip

# Runs the command where Debian 13's emscripten and Node.js are: here on
# Debian 13, in the Debian 13 root otherwise (which needs root).
quelt_in_web_system() {
    if quelt_on_debian13; then
        quelt_require_packages "${QUELT_WEB_PACKAGES[@]}"
        "$@"
    else
        source "$QUELT_ROOT/scripts/lib/debian13.sh"
        quelt_in_windows_root "$@"
    fi
}

# The gzip-compressed size in bytes of the module and its JavaScript.
quelt_web_gzip_bytes() {
    local total=0 file
    for file in quelt-score.mjs quelt-score.wasm; do
        total=$((total + $(gzip -9 -n -c "$QUELT_WEB_DIR/$file" | wc -c)))
    done
    echo "$total"
}

# Builds the module into build/web/ and checks its size.
quelt_build_web() {
    if ! quelt_on_debian13; then
        quelt_in_web_system "$QUELT_ROOT/scripts/build-web"
        return
    fi
    quelt_require_packages "${QUELT_WEB_PACKAGES[@]}"
    local build=$QUELT_ROOT/build/web-module
    # Debian's emscripten ships its system libraries prebuilt in a cache
    # that must be used where it is: EM_CACHE elsewhere fails every build.
    unset EM_CACHE
    if [ ! -f "$build/build.ninja" ]; then
        emcmake cmake -S "$QUELT_ROOT/web/module" -B "$build" -G Ninja \
            -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
    fi
    cmake --build "$build"
    mkdir -p "$QUELT_WEB_DIR"
    cp "$build/quelt-score.wasm" "$QUELT_WEB_DIR/"
    # The page downloads the module's JavaScript without its comment lines,
    # which weigh a quarter of it; web/quelt-score.mjs keeps them.
    sed -e '/^[[:space:]]*\/\//d' "$QUELT_ROOT/web/quelt-score.mjs" >"$QUELT_WEB_DIR/quelt-score.mjs"
    local bytes
    bytes=$(quelt_web_gzip_bytes)
    echo "The web module and its JavaScript: $bytes bytes gzip-compressed" \
         "(at most $QUELT_WEB_MAX_GZIP_BYTES)."
    if [ "$bytes" -gt "$QUELT_WEB_MAX_GZIP_BYTES" ]; then
        echo "The web module is too large." >&2
        return 1
    fi
    quelt_web_icons
    # The page around the module, with the window's texts, the version and
    # the start-up table (computed by the module under Node.js).
    python3 "$QUELT_ROOT/web/assemble_page.py" "$QUELT_ROOT" "$QUELT_WEB_DIR"
    quelt_web_notices "$build"
    local version
    version=$(sed -n 's/^project([^ ]* VERSION \([^ )]*\).*/\1/p' "$QUELT_ROOT/CMakeLists.txt")
    mkdir -p "$QUELT_WEB_ZIP_DIR"
    rm -f "$QUELT_WEB_ZIP_DIR"/*.zip
    python3 "$QUELT_ROOT/web/zip_page.py" "$QUELT_WEB_DIR" \
        "$QUELT_WEB_ZIP_DIR/quelt-pontszamitas-$version-web.zip"
}

# Debian's source package of the installed emscripten, downloaded once into
# the cache (checked against the hashes of Debian's signed index by apt) and
# unpacked into build/web-emscripten-source; prints the cache's folder.
quelt_emscripten_source() {
    local package version
    package=$(dpkg-query -W -f='${source:Package}' emscripten)
    version=$(dpkg-query -W -f='${source:Version}' emscripten)
    local kept=$QUELT_CACHE/sources/${package}_$version
    if [ ! -f "$kept/.complete" ]; then
        rm -rf "$kept"
        mkdir -p "$kept"
        (cd "$kept" && apt-get source --download-only -q "$package=$version" >/dev/null 2>&1) ||
            quelt_apt_source_from_mirror "$kept" "$package=$version" ||
            { echo "Debian's source package $package $version did not download" >&2; return 1; }
        touch "$kept/.complete"
    fi
    local unpacked=$QUELT_ROOT/build/web-emscripten-source
    if [ ! -f "$unpacked/.complete" ]; then
        rm -rf "$unpacked"
        mkdir -p "$unpacked"
        dpkg-source --no-check -x "$kept/${package}_${version#*:}.dsc" "$unpacked/tree" >/dev/null
        touch "$unpacked/.complete"
    fi
    echo "$kept"
}

# Downloads Debian's source package PACKAGE=VERSION into the folder INTO where
# apt has no deb-src lines (as on most machines): with source lines of its own
# for this Debian release, from the mirror apt uses, and lists of its own, so
# that the system's apt is left as it is. INTO PACKAGE=VERSION.
quelt_apt_source_from_mirror() {
    local into=$1 wanted=$2 work mirror codename status=0
    source "$QUELT_ROOT/scripts/lib/debian13.sh"
    mirror=$(quelt_debian_mirror)
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$codename" ] || return 1
    work=$(mktemp -d)
    mkdir -p "$work/lists/partial"
    printf 'deb-src %s %s main\ndeb-src %s %s-updates main\ndeb-src %s-security %s-security main\n' \
        "${mirror%/}" "$codename" "${mirror%/}" "$codename" "${mirror%/}" "$codename" \
        >"$work/sources.list"
    local options=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=-"
                   -o "Dir::State::Lists=$work/lists")
    apt-get "${options[@]}" update -q >/dev/null 2>&1 &&
        (cd "$into" && apt-get "${options[@]}" source --download-only -q "$wanted" >/dev/null) ||
        status=1
    rm -rf "$work"
    return "$status"
}

# The notices and licence texts of what the module holds, and its parts list
# (build/web-parts.json), from the module's link in BUILD.
quelt_web_notices() {
    local build=$1
    source "$QUELT_ROOT/scripts/lib/debian13.sh"
    local kept
    kept=$(quelt_emscripten_source)
    local files=() name
    for name in $(python3 -c 'import sys; sys.path.insert(0, sys.argv[1])
from assemble_page import SITE_FILES; print(" ".join(SITE_FILES))' "$QUELT_ROOT/web"); do
        files+=(--site-file "$name")
    done
    rm -rf "$QUELT_WEB_DIR/licenses"
    quelt_release_tools web-parts --site "$QUELT_WEB_DIR" --map "$build/quelt-score.map" \
        --why-extract "$build/quelt-score.why" \
        --emscripten-source "$QUELT_ROOT/build/web-emscripten-source/tree" \
        --emscripten-files "$kept" \
        --program-version "$(sed -n 's/^project([^ ]* VERSION \([^ )]*\).*/\1/p' \
            "$QUELT_ROOT/CMakeLists.txt")" \
        --program-licence "$QUELT_ROOT/LICENSE" --parts "$QUELT_ROOT/build/web-parts.json" "${files[@]}"
}

# The web app's icons, drawn by the desktop's icon renderer built for this
# machine (build/web-icons): the same drawing as the window's.
quelt_web_icons() {
    quelt_require_packages qt6-base-dev g++
    local build=$QUELT_ROOT/build/web-icons
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$QUELT_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
            -DBUILD_TESTING=OFF >/dev/null
    fi
    cmake --build "$build" --target quelt-iconrender >/dev/null
    local render=$build/tools/quelt-iconrender
    "$render" 192 "$QUELT_WEB_DIR/icon-192.png"
    "$render" 512 "$QUELT_WEB_DIR/icon-512.png"
    # A phone's home screen rounds the touch icon itself, and fills what is
    # transparent with black: the opaque drawing.
    "$render" maskable 180 "$QUELT_WEB_DIR/apple-touch-icon.png"
    "$render" maskable 512 "$QUELT_WEB_DIR/icon-maskable-512.png"
}
