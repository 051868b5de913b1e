# Shared by the Windows build and test commands: the Qt for Windows they build
# against, built once from Debian's own Qt source and kept outside the clone.
# Sourced after common.sh, not run.

# Cross-compiler, Debian's Qt source and the host Qt whose tools (moc, uic,
# rcc) the cross build runs; GoogleTest's sources for the tests; NSIS for the
# installer; Wine, a virtual X server and the tools that drive and read it for
# the tests.
QUELT_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix dpkg-dev cmake ninja-build perl qt6-base-dev
                        qt6-base-dev-tools qt6-translations-l10n googletest nsis zip unzip
                        xz-utils wine wine64 xvfb xauth xdotool xclip imagemagick)

# Qt base as far as the program and its tests need it: Core, Gui, Widgets,
# Test, the windows and offscreen platforms and the windowsvista style (the
# offscreen platform draws text with FreeType, hence Qt's own copy of it).
# Debian's source has no wintab, hence no tablet events; Direct2D goes only
# together with DirectWrite 3, or the windows platform does not link.
QUELT_QT_CONFIGURE=(-release -shared -qt-host-path /usr -xplatform win32-g++
                    -nomake examples -nomake tests -no-opengl -no-feature-vulkan -no-dbus -no-icu
                    -no-zstd -no-pkg-config -no-feature-network -no-feature-sql
                    -no-feature-printsupport -no-feature-concurrent -no-feature-xml
                    -no-feature-tabletevent -no-feature-direct2d -no-feature-directwrite3
                    -qt-freetype -no-libjpeg -qt-zlib -qt-pcre -qt-libpng -qt-harfbuzz
                    -qt-doubleconversion)

QUELT_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/quelt-pontszamitas

# The Debian version of the host Qt: the Windows Qt is built from the same.
quelt_qt_source_version() {
    dpkg-query -W -f='${source:Version}' qt6-base-dev
}

# Where the Windows Qt of this version, these options and this recipe lives;
# the name changes with any of them, so a change builds a new one beside the old.
quelt_windows_qt_dir() {
    local key
    key=$( (quelt_qt_source_version; printf '%s\n' "${QUELT_QT_CONFIGURE[@]}";
            cat "$QUELT_ROOT/cmake/mingw-w64-x86_64.cmake"; declare -f quelt_build_windows_qt) |
          sha256sum | cut -c1-12)
    echo "$QUELT_CACHE/qt-$(quelt_qt_source_version | tr '+~:' '---')-win64-$key"
}

# Lists Debian's source packages in a private apt configuration, so that the
# user's own apt sources and lists stay as they are.
quelt_fetch_qt_source() {
    local work=$1 version=$2
    local apt=$work/apt
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            > "$apt/sources.list.d/debian-src.sources"
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$apt/sources.list.d/debian-src.list"
    fi
    local options=(-o "Dir::Etc::sourcelist=/dev/null"
                   -o "Dir::Etc::sourceparts=$apt/sources.list.d"
                   -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                   -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=")
    if [ "$(id -u)" -eq 0 ]; then
        # The download sandbox user cannot write into root's home.
        options+=(-o "APT::Sandbox::User=root")
    fi
    apt-get "${options[@]}" update
    (cd "$work" && apt-get "${options[@]}" source "qt6-base=$version")
}

# Builds the Windows Qt into the cache unless it is there, and sets
# QUELT_WINDOWS_QT to it. Qt's Hungarian texts come from Debian's
# translations of the same version, as on Linux.
quelt_windows_qt() {
    QUELT_WINDOWS_QT=$(quelt_windows_qt_dir)
    if [ ! -f "$QUELT_WINDOWS_QT/.complete" ]; then
        quelt_build_windows_qt
    fi
    install -D -m 644 /usr/share/qt6/translations/qtbase_hu.qm \
        "$QUELT_WINDOWS_QT/translations/qtbase_hu.qm"
}

quelt_build_windows_qt() {
    local version
    version=$(quelt_qt_source_version)
    echo "Building Qt $version for Windows into $QUELT_WINDOWS_QT (about 35 minutes on two cores, once) ..."
    rm -rf "$QUELT_WINDOWS_QT"
    local work=$QUELT_WINDOWS_QT.work
    rm -rf "$work"
    mkdir -p "$work" "$QUELT_WINDOWS_QT"
    quelt_fetch_qt_source "$work" "$version"
    local source
    source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    # The installed Qt names its toolchain file by its absolute path, so the
    # file lives beside it.
    cp "$QUELT_ROOT/cmake/mingw-w64-x86_64.cmake" "$QUELT_WINDOWS_QT/"
    mkdir -p "$work/build"
    # The same DLLs from any cache folder: the work folder (under the user's
    # home) is cut from the file names that Qt's messages and asserts carry,
    # and the PE time stamps are the Qt source's own date.
    local flags="-ffile-prefix-map=$work/="
    (
        cd "$work/build"
        SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)
        export SOURCE_DATE_EPOCH
        "$source/configure" -prefix "$QUELT_WINDOWS_QT" "${QUELT_QT_CONFIGURE[@]}" -- -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$QUELT_WINDOWS_QT/mingw-w64-x86_64.cmake" \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
        cmake --build . --parallel
        cmake --install .
    )
    rm -rf "$work"
    touch "$QUELT_WINDOWS_QT/.complete"
}

# Builds and packs the Windows program with the given preset (windows, or
# windows-dist without the tests), drawing its icon file with the given
# quelt-iconrender built for this machine. Needs QUELT_WINDOWS_QT exported.
quelt_build_windows() {
    local preset=$1 iconrender=$2
    cd "$QUELT_ROOT"
    # A Qt of other options or version lives elsewhere: configure anew against it.
    if ! grep -qsF "$QUELT_WINDOWS_QT/" "build/$preset/CMakeCache.txt"; then
        rm -rf "build/$preset/CMakeCache.txt" "build/$preset/CMakeFiles"
    fi
    if [ ! -f "build/$preset/CMakeCache.txt" ]; then
        cmake --preset "$preset" -DQUELT_HOST_ICONRENDER="$iconrender"
    fi
    cmake --build --preset "$preset"
    cpack --preset "$preset"
}
