# shellcheck shell=bash
# The recipe of the Qt for Windows and the libraries it is built against, and
# the record kept beside it. Sourced after common.sh and debian13.sh, not run.
#
# Everything Windows is built and tried in the Debian 13 ("trixie") root: the
# Qt and the libraries it uses, each from its own Debian 13 source package
# with Debian's patches, cross-compiled with Debian 13's MinGW-w64 and built
# with Debian 13's host Qt tools (moc, uic, rcc of the same Qt version); the
# program against them; and the tests under Debian 13's Wine 10. So a Debian
# security update of any of them reaches the Windows files with a rebuild.
# The Linux program and its .deb stay on the machine's own Qt.

# The Debian 13 source packages the Windows Qt is built from: the libraries
# Qt uses instead of its own copies, in the order they are built (each may
# need those before it), and Qt base last. ./scripts/security-updates says
# when Debian 13 offers a newer version.
QUELT_WINDOWS_SOURCES=$QUELT_ROOT/packaging/windows-sources.txt

# Its lines without comments: PACKAGE DEBIAN-VERSION UPSTREAM-VERSION.
quelt_windows_sources() {
    sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$QUELT_WINDOWS_SOURCES"
}

# Qt base as far as the program and its tests need it: Core, Gui, Widgets,
# Test, the windows and offscreen platforms and the windows styles. One
# reason a group:
QUELT_QT_CONFIGURE=(
    # A release build of shared DLLs, cross-compiled, with the root's host tools.
    -release -shared -qt-host-path /usr -xplatform win32-g++ -nomake examples -nomake tests
    # The window draws with the raster engine: no OpenGL, Vulkan or D-Bus.
    -no-opengl -no-feature-vulkan -no-dbus -no-icu -no-zstd -no-pkg-config
    # Modules the program does not use.
    -no-feature-network -no-feature-sql -no-feature-printsupport -no-feature-concurrent
    -no-feature-xml
    # Debian's source has no wintab: no tablet events.
    -no-feature-tabletevent
    # The libraries from their own Debian 13 source packages, not Qt's copies.
    -system-freetype -system-zlib -system-pcre -system-libpng -system-harfbuzz -no-libjpeg
    -qt-doubleconversion
    # Qt Core's parts the program does not use (the MIME database is GPL data).
    -no-feature-mimetype -no-feature-process -no-feature-sharedmemory
    -no-feature-systemsemaphore -no-feature-timezone -no-feature-datetimeparser
    -no-feature-commandlineparser -no-feature-jalalicalendar -no-feature-hijricalendar
    -no-feature-identityproxymodel -no-feature-transposeproxymodel
    -no-feature-concatenatetablesproxymodel
    # No XML stream reader or writer, and with them their published flaws (only
    # the Linux build's test of the SVG icon reads XML; Windows has no SVG).
    -no-feature-xmlstream -no-feature-xmlstreamreader -no-feature-xmlstreamwriter
    # Qt Gui's documents, images and services the program does not use.
    -no-feature-pdf -no-feature-textodfwriter -no-feature-textmarkdownreader
    -no-feature-textmarkdownwriter -no-feature-movie -no-feature-gif
    -no-feature-imageformat_ppm -no-feature-imageformat_xbm -no-feature-picture
    -no-feature-undocommand -no-feature-desktopservices -no-feature-systemtrayicon
    -no-feature-filesystemmodel
    # Widgets, views and dialogs neither the window nor the windows styles use
    # (those styles need the graphics view, its effects, the command link
    # button and style sheets, so those stay).
    -no-feature-treewidget -no-feature-listwidget -no-feature-tablewidget
    -no-feature-datetimeedit -no-feature-textbrowser -no-feature-splashscreen
    -no-feature-splitter -no-feature-lcdnumber -no-feature-fontcombobox -no-feature-toolbox
    -no-feature-dockwidget -no-feature-mdiarea -no-feature-progressbar -no-feature-dial
    -no-feature-scroller -no-feature-syntaxhighlighter -no-feature-calendarwidget
    -no-feature-keysequenceedit -no-feature-colordialog -no-feature-filedialog
    -no-feature-fontdialog -no-feature-progressdialog -no-feature-errormessage
    -no-feature-wizard -no-feature-columnview -no-feature-datawidgetmapper
    -no-feature-fscompleter -no-feature-undoview
)

# How each library is configured: CMake options, or (HarfBuzz) Meson's.
# zlib: Debian's source leaves out zlib's win32/ folder, which zlib's own
# CMake build needs on MinGW, so a CMake file of ours builds zlib1.dll.
QUELT_ZLIB_CONFIGURE=()
# libpng: the DLL alone, no tools or tests.
QUELT_LIBPNG_CONFIGURE=(-DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_TOOLS=OFF)
# FreeType: zlib for compressed fonts and libpng for colour bitmaps, as Qt's
# own copy has them; nothing else.
QUELT_FREETYPE_CONFIGURE=(-DBUILD_SHARED_LIBS=ON -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON
                          -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON)
# PCRE2: the 16-bit library Qt uses, without the just-in-time compiler (and
# so without its flaws), as Qt's own copy is built on some platforms.
QUELT_PCRE2_CONFIGURE=(-DBUILD_SHARED_LIBS=ON -DBUILD_STATIC_LIBS=OFF -DPCRE2_BUILD_PCRE2_8=OFF
                       -DPCRE2_BUILD_PCRE2_16=ON -DPCRE2_SUPPORT_JIT=OFF
                       -DPCRE2_BUILD_PCRE2GREP=OFF -DPCRE2_BUILD_TESTS=OFF)
# HarfBuzz: shaping alone, as Qt uses it with its own font functions.
QUELT_HARFBUZZ_CONFIGURE=(-Dglib=disabled -Dgobject=disabled -Dcairo=disabled -Dchafa=disabled
                          -Dicu=disabled -Dgraphite2=disabled -Dfreetype=disabled
                          -Dgdi=disabled -Ddirectwrite=disabled -Dcoretext=disabled
                          -Dwasm=disabled -Dtests=disabled -Dintrospection=disabled
                          -Ddocs=disabled -Dutilities=disabled -Dbenchmark=disabled)

# Where the Windows Qt of these sources, options, patches and recipe lives;
# the name changes with any of them, so a change builds a new one beside the
# old. The recipe is hashed by its functions' bodies (declare -f), so moving
# a function leaves the key as it is. The licence and security tools under
# packaging/ read what the build recorded later: a change in them builds no Qt.
quelt_windows_qt_dir() {
    local key version
    version=$(quelt_windows_sources | awk '$1 == "qt6-base" { print $2 }')
    key=$( (quelt_windows_sources; printf '%s\n' "${QUELT_QT_CONFIGURE[@]}"
            printf '%s\n' "${QUELT_ZLIB_CONFIGURE[@]}" "${QUELT_LIBPNG_CONFIGURE[@]}" \
                "${QUELT_FREETYPE_CONFIGURE[@]}" "${QUELT_PCRE2_CONFIGURE[@]}" \
                "${QUELT_HARFBUZZ_CONFIGURE[@]}"
            cat "$QUELT_ROOT/cmake/mingw-w64-x86_64.cmake" \
                "$QUELT_ROOT/cmake/zlib-windows/CMakeLists.txt"
            quelt_qt_patches | while read -r patch; do cat "$patch"; done
            declare -f quelt_qt_patches quelt_build_windows_qt quelt_unpacked_source \
                quelt_build_windows_library quelt_meson_cross_file quelt_record_qt_build \
                quelt_record_built_from) |
          sha256sum | cut -c1-12)
    echo "$QUELT_CACHE/qt-$(tr '+~:' '---' <<<"$version")-win64-$key"
}

# Our fixes applied to Debian's Qt source before it is built, in the order of
# their series file: one path a line.
quelt_qt_patches() {
    local dir=$QUELT_ROOT/patches/qt6-base
    sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$dir/series" | while read -r name; do
        echo "$dir/$name"
    done
}

# Builds the Windows Qt into the cache unless it is there, and sets
# QUELT_WINDOWS_QT to it. Qt's Hungarian texts come from Debian's
# translations of the root's Qt, as on Linux. Runs in the Debian 13 root.
quelt_windows_qt() {
    quelt_need_debian13_root
    QUELT_WINDOWS_QT=$(quelt_windows_qt_dir)
    if [ ! -f "$QUELT_WINDOWS_QT/.complete" ]; then
        quelt_build_windows_qt
    fi
    install -D -m 644 /usr/share/qt6/translations/qtbase_hu.qm \
        "$QUELT_WINDOWS_QT/translations/qtbase_hu.qm"
}

quelt_build_windows_qt() {
    echo "Building Qt for Windows into $QUELT_WINDOWS_QT (once; docs/windows.md says how long) ..."
    local started=$SECONDS
    rm -rf "$QUELT_WINDOWS_QT"
    local work=$QUELT_WINDOWS_QT.work
    rm -rf "$work"
    mkdir -p "$work/sources" "$QUELT_WINDOWS_QT"
    # The installed Qt names its toolchain file by its absolute path, so the
    # file lives beside it; the libraries are installed beside it too, where
    # the toolchain file has CMake look for them.
    cp "$QUELT_ROOT/cmake/mingw-w64-x86_64.cmake" "$QUELT_WINDOWS_QT/"
    # Each source package exactly at the version listed, with Debian's patches
    # (dpkg-source applies them); one that cannot be had stops the build.
    local package version
    while read -r package version _; do
        (cd "$work/sources" && apt-get source -q --only-source "$package=$version" >/dev/null) ||
            (apt-get update -q >/dev/null && cd "$work/sources" &&
             apt-get source -q --only-source "$package=$version" >/dev/null) ||
            { echo "Debian 13 has no source package $package $version" >&2; return 1; }
    done < <(quelt_windows_sources)
    # The same DLLs from any cache folder: the work folder is cut from the file
    # names that messages and asserts carry, and the PE time stamps are each
    # source's own date.
    local flags="-ffile-prefix-map=$work/="
    while read -r package version _; do
        [ "$package" = qt6-base ] && continue
        quelt_build_windows_library "$work" "$package" "$flags"
    done < <(quelt_windows_sources)
    local source
    source=$(quelt_unpacked_source "$work" qt6-base)
    # Exactly as written: a patch that does not apply stops the build.
    local patch
    while read -r patch; do
        echo "Applying $(basename "$patch")"
        patch --directory "$source" --strip 1 --fuzz 0 --forward --batch --quiet \
            --no-backup-if-mismatch <"$patch"
    done < <(quelt_qt_patches)
    mkdir -p "$work/build"
    (
        cd "$work/build" || return 1
        SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)
        export SOURCE_DATE_EPOCH
        "$source/configure" -prefix "$QUELT_WINDOWS_QT" "${QUELT_QT_CONFIGURE[@]}" -- -G Ninja \
            -DCMAKE_TOOLCHAIN_FILE="$QUELT_WINDOWS_QT/mingw-w64-x86_64.cmake" \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
            -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"
        cmake --build . --parallel
        cmake --install .
    )
    quelt_record_qt_build "$work" "$source" "$QUELT_WINDOWS_QT/share/quelt-provenance"
    rm -rf "$work"
    touch "$QUELT_WINDOWS_QT/.complete"
    local took=$((SECONDS - started))
    echo "Qt for Windows built in $((took / 60)) min $((took % 60)) s"
}

# The folder a source package was unpacked into under WORK/sources.
quelt_unpacked_source() {
    local found
    found=$(find "$1/sources" -mindepth 1 -maxdepth 1 -type d -name "$2-*" | head -n 1)
    [ -n "$found" ] || { echo "no unpacked source of $2 in $1/sources" >&2; return 1; }
    echo "$found"
}

# Builds one library from its unpacked Debian source into the Qt's prefix,
# and notes which DLLs it installed: WORK PACKAGE FLAGS.
quelt_build_windows_library() {
    local work=$1 package=$2 flags=$3
    local source build=$work/build-$package
    source=$(quelt_unpacked_source "$work" "$package")
    echo "Building $(basename "$source") for Windows"
    local before
    before=$(find "$QUELT_WINDOWS_QT/bin" -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null || true)
    (
        SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)
        export SOURCE_DATE_EPOCH CFLAGS="$flags" CXXFLAGS="$flags"
        local toolchain=$QUELT_WINDOWS_QT/mingw-w64-x86_64.cmake
        local cmake=(cmake -G Ninja -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain"
                     -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$QUELT_WINDOWS_QT")
        case $package in
            zlib) "${cmake[@]}" -S "$QUELT_ROOT/cmake/zlib-windows" -DZLIB_SOURCE="$source" \
                      "${QUELT_ZLIB_CONFIGURE[@]}" ;;
            libpng1.6) "${cmake[@]}" -S "$source" "${QUELT_LIBPNG_CONFIGURE[@]}" ;;
            freetype) "${cmake[@]}" -S "$source" "${QUELT_FREETYPE_CONFIGURE[@]}" ;;
            pcre2) "${cmake[@]}" -S "$source" "${QUELT_PCRE2_CONFIGURE[@]}" ;;
            harfbuzz)
                quelt_meson_cross_file >"$work/meson-cross.ini"
                meson setup "$build" "$source" --cross-file "$work/meson-cross.ini" \
                    --prefix "$QUELT_WINDOWS_QT" --buildtype release \
                    "${QUELT_HARFBUZZ_CONFIGURE[@]}" ;;
            *) echo "no recipe for the library $package" >&2; exit 1 ;;
        esac
        if [ "$package" = harfbuzz ]; then
            ninja -C "$build" install
        else
            cmake --build "$build" && cmake --install "$build"
        fi
    ) >"$work/$package.log" 2>&1 || { tail -n 40 "$work/$package.log" >&2; return 1; }
    local dll
    comm -13 <(sort <<<"$before") <(find "$QUELT_WINDOWS_QT/bin" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort) | grep '\.dll$' |
        while read -r dll; do
            printf '%s\t%s\n' "$dll" "$package"
        done >>"$work/libraries.tsv"
}

# Meson's description of the MinGW-w64 cross-compiler (CMake's is the toolchain file).
quelt_meson_cross_file() {
    cat <<'CROSS'
[binaries]
c = 'x86_64-w64-mingw32-gcc-posix'
cpp = 'x86_64-w64-mingw32-g++-posix'
ar = 'x86_64-w64-mingw32-ar'
strip = 'x86_64-w64-mingw32-strip'
windres = 'x86_64-w64-mingw32-windres'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
CROSS
}

# Keeps the raw facts the licence notices and the security triage of the
# Windows files are made from, beside the Qt built:
#   source/PACKAGE/      each Debian source package exactly as the build used
#                        it (they go beside the release files)
#   patches/             our patches applied to Qt, and their series
#   configure-options.txt, config.summary
#   attributions/        Qt's licence texts, debian/copyright, and every folder
#                        that holds a qt_attribution.json with the files beside it
#   built-from/          for each Qt binary, the Qt source files it was
#                        compiled from (every source and header its objects
#                        read, from Ninja's dependency log), and tree/ a copy
#                        of those files as compiled
#   libraries.tsv        each library DLL and the source package it is built from
#   libraries/PACKAGE/   that package's debian/copyright, and built-from/ and
#                        tree/ as for Qt, for its DLLs
# What any of it means is worked out by packaging/quelt_release, later: no
# licence is read here, so a change in how they are read builds no new Qt.
quelt_record_qt_build() {
    local work=$1 source=$2 into=$3
    rm -rf "$into"
    mkdir -p "$into/patches" "$into/attributions" "$into/libraries"
    local package version
    while read -r package version _; do
        mkdir -p "$into/source/$package"
        cp "$work/sources/${package}_"* "$into/source/$package/"
    done < <(quelt_windows_sources)
    : >"$into/patches/series"
    local patch
    quelt_qt_patches | while read -r patch; do
        cp "$patch" "$into/patches/"
        basename "$patch" >>"$into/patches/series"
    done
    printf '%s\n' "${QUELT_QT_CONFIGURE[@]}" >"$into/configure-options.txt"
    cp "$work/build/config.summary" "$into/"
    quelt_windows_sources >"$into/sources.txt"
    (
        cd "$source" || return 1
        local folder
        {
            find LICENSES debian/copyright -type f
            find src -name qt_attribution.json -printf '%h\n' | LC_ALL=C sort -u |
                while read -r folder; do find "$folder" -maxdepth 1 -type f; done
        } | LC_ALL=C sort -u | tar --create --files-from - |
            tar --extract --directory "$into/attributions"
    )
    quelt_record_built_from "$work/build" "$source" "$into" path \
        '^\(\(bin\|plugins\/[^/]*\)\/[^/:]*\.dll\|lib\/libQt6EntryPoint\.a\)$'
    LC_ALL=C sort "$work/libraries.tsv" >"$into/libraries.tsv"
    while read -r package version _; do
        [ "$package" = qt6-base ] && continue
        local library
        library=$(quelt_unpacked_source "$work" "$package")
        # Its licence files: debian/copyright, and the upstream ones at the top
        # of its source and in docs/ (FreeType's licence texts are there).
        mkdir -p "$into/libraries/$package/licences"
        cp "$library/debian/copyright" "$into/libraries/$package/"
        local folder
        for folder in "$library" "$library/docs"; do
            if [ -d "$folder" ]; then
                find "$folder" -maxdepth 1 -type f \( -iname 'licen[cs]e*' -o -iname 'copying*' \
                    -o -name FTL.TXT -o -name GPLv2.TXT \) \
                    -exec cp -t "$into/libraries/$package/licences" {} +
            fi
        done
        quelt_record_built_from "$work/build-$package" "$library" "$into/libraries/$package" \
            name '^\([^/:]*\/\)*[^/:]*\.dll$'
    done < <(quelt_windows_sources)
}

# For each output of the Ninja build BUILD whose path matches the grep pattern
# OUTPUTS, INTO/built-from/OUTPUT.txt lists the files of SOURCE it was built
# from, and INTO/tree holds those files as compiled; OUTPUT is the output's
# path in the build, or (NAMED name) its file name alone, as a library's DLL
# is known: BUILD SOURCE INTO NAMED OUTPUTS.
quelt_record_built_from() {
    local build=$1 source=$2 into=$3 named=$4 outputs=$5
    mkdir -p "$into/built-from" "$into/tree"
    (
        cd "$build" || return 1
        local output
        ninja -t targets all | sed -n 's/: .*//p' | grep "$outputs" | LC_ALL=C sort -u |
            while read -r output; do
                local name=$output
                [ "$named" = name ] && name=$(basename "$output")
                mkdir -p "$(dirname "$into/built-from/$name")"
                local inputs
                inputs=$(ninja -t inputs "$output")
                # Meson names files relative to the build folder, CMake absolutely.
                {
                    cat <<<"$inputs"
                    # shellcheck disable=SC2046
                    ninja -t deps $(grep -E '\.(o|obj|gch)$' <<<"$inputs") | sed -n 's/^    //p'
                } | xargs -r -d '\n' realpath -m -- | sed -n "s|^$source/||p" |
                    LC_ALL=C sort -u >"$into/built-from/$name.txt"
            done
    )
    find "$into/built-from" -name '*.txt' -exec cat {} + | LC_ALL=C sort -u |
        tar --create --directory "$source" --files-from - | tar --extract --directory "$into/tree"
}
