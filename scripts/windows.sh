# Shared by the Windows build and test commands: the Qt for Windows they build
# against, built once from Debian's own Qt source and kept outside the clone.
# Sourced after common.sh, not run.

# Cross-compiler, Debian's Qt source and the host Qt whose tools (moc, uic,
# rcc) the cross build runs; GoogleTest's sources for the tests; NSIS for the
# installer; Python with its SPDX expression parser for the licence notices;
# Wine, a virtual X server and the tools that drive and read it for the tests;
# 7-Zip to read the installer.
QUELT_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix dpkg-dev cmake ninja-build perl qt6-base-dev
                        qt6-base-dev-tools qt6-translations-l10n googletest nsis zip unzip
                        xz-utils wine wine64 xvfb xauth xdotool xclip imagemagick python3
                        python3-license-expression p7zip-full patch)

# Qt base as far as the program and its tests need it: Core, Gui, Widgets,
# Test, the windows and offscreen platforms and the windowsvista style (the
# offscreen platform draws text with FreeType, hence Qt's own copy of it).
# Debian's source has no wintab, hence no tablet events; Direct2D goes only
# together with DirectWrite 3, or the windows platform does not link.
# Everything else the program does not use is left out: less to build, less to
# ship, and fewer bundled parts to account for. Kept on purpose: accessibility,
# translations, high-DPI, the clipboard with HTML, the message box, drag and
# drop, tool tips, the combo box's completer; the ico and png image formats for
# the tests; the Fusion style, which the tests' offscreen platform asks for.
# Off: the MIME database and QMimeDatabase (GPL data, unused), QProcess, shared
# memory, time zones, the date-time and command-line parsers, the extra
# calendars and proxy models, the XML stream reader and writer (the reader's
# published flaws go with it; only the Linux build's test of the SVG icon reads
# XML, and the Windows files have no SVG);
# in Gui the PDF, ODF and Markdown writers and readers, QMovie and GIF, PPM
# and XBM images, QPicture, the undo framework, QDesktopServices, the tray icon
# and the file-system model; in Widgets style sheets and every widget, view and
# dialog that neither the window nor the windowsvista style uses. Qt 6.4 does
# not build without some it does not use: PCRE2, the main window, tool bar and
# menu bar (its compatibility file includes them), button and group boxes (the
# buttons' key handling), and what the windowsvista style names: radio buttons,
# spin boxes, tab bars and widgets, stacked widgets, tree views, text edits and
# the input dialog.
QUELT_QT_CONFIGURE=(-release -shared -qt-host-path /usr -xplatform win32-g++ -nomake examples
                    -nomake tests -no-opengl -no-feature-vulkan -no-dbus -no-icu -no-zstd
                    -no-pkg-config -no-feature-network -no-feature-sql -no-feature-printsupport
                    -no-feature-concurrent -no-feature-xml -no-feature-tabletevent
                    -no-feature-direct2d -no-feature-directwrite3 -qt-freetype -no-libjpeg -qt-zlib
                    -qt-pcre -qt-libpng -qt-harfbuzz -qt-doubleconversion -no-feature-mimetype
                    -no-feature-process -no-feature-sharedmemory -no-feature-systemsemaphore
                    -no-feature-timezone -no-feature-datetimeparser -no-feature-commandlineparser
                    -no-feature-jalalicalendar -no-feature-hijricalendar
                    -no-feature-identityproxymodel -no-feature-transposeproxymodel
                    -no-feature-concatenatetablesproxymodel -no-feature-xmlstream
                    -no-feature-xmlstreamreader -no-feature-xmlstreamwriter
                    -no-feature-pdf -no-feature-textodfwriter -no-feature-textmarkdownreader
                    -no-feature-textmarkdownwriter -no-feature-movie -no-feature-gif
                    -no-feature-imageformat_ppm -no-feature-imageformat_xbm -no-feature-picture
                    -no-feature-undocommand -no-feature-desktopservices -no-feature-systemtrayicon
                    -no-feature-filesystemmodel -no-feature-style-stylesheet -no-feature-treewidget
                    -no-feature-listwidget -no-feature-tablewidget -no-feature-commandlinkbutton
                    -no-feature-datetimeedit -no-feature-textbrowser -no-feature-splashscreen
                    -no-feature-splitter -no-feature-lcdnumber -no-feature-fontcombobox
                    -no-feature-toolbox -no-feature-dockwidget -no-feature-mdiarea
                    -no-feature-progressbar -no-feature-dial -no-feature-scroller
                    -no-feature-graphicsview -no-feature-graphicseffect
                    -no-feature-syntaxhighlighter -no-feature-calendarwidget
                    -no-feature-keysequenceedit -no-feature-colordialog -no-feature-filedialog
                    -no-feature-fontdialog -no-feature-progressdialog -no-feature-errormessage
                    -no-feature-wizard -no-feature-columnview -no-feature-datawidgetmapper
                    -no-feature-fscompleter -no-feature-undoview)

QUELT_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/quelt-pontszamitas

# The Debian version of the host Qt: the Windows Qt is built from the same.
quelt_qt_source_version() {
    dpkg-query -W -f='${source:Version}' qt6-base-dev
}

# Where the Windows Qt of this version, these options, these patches and this
# recipe lives; the name changes with any of them, so a change builds a new one
# beside the old. The licence and security tools under packaging/ read what the
# build recorded later, when the program's folder is made: a change in them
# builds no Qt.
quelt_windows_qt_dir() {
    local key
    key=$( (quelt_qt_source_version; printf '%s\n' "${QUELT_QT_CONFIGURE[@]}";
            cat "$QUELT_ROOT/cmake/mingw-w64-x86_64.cmake";
            quelt_qt_patches | while read -r patch; do cat "$patch"; done;
            declare -f quelt_qt_patches quelt_build_windows_qt quelt_record_qt_build) |
          sha256sum | cut -c1-12)
    echo "$QUELT_CACHE/qt-$(quelt_qt_source_version | tr '+~:' '---')-win64-$key"
}

# The security fixes applied to Debian's Qt source before it is built, in the
# order of their series file: one path a line.
quelt_qt_patches() {
    local dir=$QUELT_ROOT/patches/qt6-base
    sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$dir/series" | while read -r name; do
        echo "$dir/$name"
    done
}

# Sets QUELT_SOURCE_APT to the options of a private apt configuration under
# WORK that lists Debian's source packages, and updates its lists, so that the
# user's own apt sources and lists stay as they are.
quelt_source_apt() {
    local apt=$1/apt
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            > "$apt/sources.list.d/debian-src.sources"
    else
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > "$apt/sources.list.d/debian-src.list"
    fi
    QUELT_SOURCE_APT=(-o "Dir::Etc::sourcelist=/dev/null"
                      -o "Dir::Etc::sourceparts=$apt/sources.list.d"
                      -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                      -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=")
    if [ "$(id -u)" -eq 0 ]; then
        # The download sandbox user cannot write into root's home.
        QUELT_SOURCE_APT+=(-o "APT::Sandbox::User=root")
    fi
    apt-get "${QUELT_SOURCE_APT[@]}" update
}

# Fetches one of Debian's source packages into WORK: WORK PACKAGE VERSION
# [APT-GET SOURCE OPTION...].
quelt_fetch_source() {
    local work=$1 package=$2 version=$3
    shift 3
    quelt_source_apt "$work"
    (cd "$work" && apt-get "${QUELT_SOURCE_APT[@]}" source "$@" "$package=$version")
}

quelt_fetch_qt_source() {
    quelt_fetch_source "$1" qt6-base "$2"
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
    echo "Building Qt $version for Windows into $QUELT_WINDOWS_QT (about 30 minutes on two idle cores, once) ..."
    local started=$SECONDS
    rm -rf "$QUELT_WINDOWS_QT"
    local work=$QUELT_WINDOWS_QT.work
    rm -rf "$work"
    mkdir -p "$work" "$QUELT_WINDOWS_QT"
    quelt_fetch_qt_source "$work" "$version"
    local source
    source=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    # Exactly as written: a patch that does not apply stops the build.
    local patch
    while read -r patch; do
        echo "Applying $(basename "$patch")"
        patch --directory "$source" --strip 1 --fuzz 0 --forward --batch --quiet \
            --no-backup-if-mismatch <"$patch"
    done < <(quelt_qt_patches)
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
    quelt_record_qt_build "$work" "$source" "$QUELT_WINDOWS_QT/share/quelt-provenance"
    rm -rf "$work"
    touch "$QUELT_WINDOWS_QT/.complete"
    local took=$((SECONDS - started))
    echo "Qt for Windows built in $((took / 60)) min $((took % 60)) s"
}

# Keeps the raw facts the licence notices and the security triage of the
# Windows files are made from, beside the Qt built: Debian's source package
# exactly as the build used it (it goes beside the release files) and the
# patches applied to it, the configure options and summary, Qt's licence
# texts and every folder's attribution file with the files beside it (among
# them the licence files it names), and for each Qt binary the list of Qt
# source files it was compiled from (every source and header its objects
# read, from Ninja's dependency log), with a copy of those files as compiled.
# What any of it means is worked out by packaging/quelt_release, later: no
# licence is read here, so a change in how they are read builds no new Qt.
quelt_record_qt_build() {
    local work=$1 source=$2 into=$3
    rm -rf "$into"
    mkdir -p "$into/source" "$into/patches" "$into/attributions" "$into/built-from" "$into/tree"
    cp "$work"/*.dsc "$work"/*.orig.tar.* "$work"/*.debian.tar.* "$into/source/"
    : >"$into/patches/series"
    local patch
    quelt_qt_patches | while read -r patch; do
        cp "$patch" "$into/patches/"
        basename "$patch" >>"$into/patches/series"
    done
    printf '%s\n' "${QUELT_QT_CONFIGURE[@]}" >"$into/configure-options.txt"
    cp "$work/build/config.summary" "$into/"
    (
        cd "$source"
        local folder
        {
            find LICENSES debian/copyright -type f
            find src -name qt_attribution.json -printf '%h\n' | LC_ALL=C sort -u |
                while read -r folder; do find "$folder" -maxdepth 1 -type f; done
        } | LC_ALL=C sort -u | tar --create --files-from - |
            tar --extract --directory "$into/attributions"
    )
    (
        cd "$work/build"
        local output
        ninja -t targets all | sed -n 's/^\(\(bin\|plugins\/[^/]*\)\/[^/:]*\.dll\|lib\/libQt6EntryPoint\.a\): .*/\1/p' |
            sort -u | while read -r output; do
                mkdir -p "$(dirname "$into/built-from/$output")"
                local inputs
                inputs=$(ninja -t inputs "$output")
                {
                    grep -F "$source/" <<<"$inputs" || true
                    # shellcheck disable=SC2046
                    ninja -t deps $(grep -E '\.(obj|gch)$' <<<"$inputs") | sed -n 's/^    //p'
                } | sed -n "s|^$source/||p" | LC_ALL=C sort -u >"$into/built-from/$output.txt"
            done
    )
    find "$into/built-from" -name '*.txt' -exec cat {} + | LC_ALL=C sort -u |
        tar --create --directory "$source" --files-from - | tar --extract --directory "$into/tree"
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
    # A configure that stopped half way leaves a cache but no build files.
    if [ ! -f "build/$preset/CMakeCache.txt" ] || [ ! -f "build/$preset/build.ninja" ]; then
        cmake --preset "$preset" -DQUELT_HOST_ICONRENDER="$iconrender"
    fi
    cmake --build --preset "$preset"
    cpack --preset "$preset"
}

# Debian 13 ("trixie"), for what Debian 12 cannot try: Wine 10, which has a
# UI Automation client (Wine 8 has none), and the .deb on Debian 13's own Qt.
# Made once with debootstrap from the Debian mirror apt uses into the cache,
# beside the Qt for Windows and named after its recipe, so that a change of
# the recipe makes a new one; the tests run in a throwaway overlay of it, so
# that it stays as it was made. Making it and running in it need root.
# In it: Wine 10 with a virtual X server and the tools that drive and read
# it, MinGW-w64 12 (the UI Automation client's headers) to build the client
# with, and the Qt libraries, fonts and translations the .deb depends on.
QUELT_DEBIAN13_PACKAGES=(wine wine64 xvfb xauth xdotool x11-utils unzip ca-certificates
                         g++-mingw-w64-x86-64-posix libqt6widgets6 qt6-qpa-plugins
                         fonts-liberation2 qt6-translations-l10n)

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

quelt_debian13_dir() {
    local key
    key=$( (printf '%s\n' "${QUELT_DEBIAN13_PACKAGES[@]}"; declare -f quelt_make_debian13) |
          sha256sum | cut -c1-12)
    echo "$QUELT_CACHE/debian13-$key"
}

# Makes the Debian 13 root unless the cache has it; sets QUELT_DEBIAN13.
quelt_debian13() {
    QUELT_DEBIAN13=$(quelt_debian13_dir)
    [ -f "$QUELT_DEBIAN13/.complete" ] || quelt_make_debian13
}

quelt_make_debian13() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "Making the Debian 13 root needs root (debootstrap, chroot)." >&2
        return 1
    fi
    quelt_require_packages debootstrap
    local mirror
    mirror=$(quelt_debian_mirror)
    echo "Making a Debian 13 root with Wine 10 in $QUELT_DEBIAN13 (once) ..."
    local started=$SECONDS work=$QUELT_DEBIAN13.work
    rm -rf "$QUELT_DEBIAN13" "$work"
    mkdir -p "$(dirname "$work")"
    # Each step checked: this may run where errexit is off (an if's condition).
    debootstrap --variant=minbase trixie "$work" "$mirror" >"$work.log" 2>&1 ||
        { tail -n 20 "$work.log" >&2; echo "debootstrap of Debian 13 failed" >&2; return 1; }
    printf 'deb %s trixie-updates main\ndeb %s-security trixie-security main\n' \
        "${mirror%/}" "${mirror%/}" >>"$work/etc/apt/sources.list" || return 1
    cp /etc/resolv.conf "$work/etc/resolv.conf" || return 1
    quelt_chroot "$work" bash -c 'apt-get update -q && DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q --no-install-recommends "$@" && apt-get clean' _ \
        "${QUELT_DEBIAN13_PACKAGES[@]}" >>"$work.log" 2>&1 ||
        { tail -n 20 "$work.log" >&2; echo "Debian 13's packages did not install" >&2; return 1; }
    rm -f "$work.log"
    mv "$work" "$QUELT_DEBIAN13" && touch "$QUELT_DEBIAN13/.complete"
    echo "Debian 13 root made in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
}

# Runs COMMAND [ARGUMENT...] as root in the root folder ROOT, with the
# kernel's file systems bound into it: quelt_chroot ROOT COMMAND...
quelt_chroot() {
    local root=$1
    shift
    local bound=() mount status=0
    for mount in proc sys dev dev/pts; do
        if mount --bind "/$mount" "$root/$mount"; then
            bound=("$root/$mount" "${bound[@]}")
        else
            status=1
        fi
    done
    if [ "$status" -eq 0 ]; then
        chroot "$root" env -i HOME=/root LANG=C.UTF-8 \
            PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" || status=$?
    fi
    for mount in "${bound[@]}"; do
        umount -l "$mount"
    done
    return "$status"
}

# Runs COMMAND [ARGUMENT...] in a throwaway overlay of the Debian 13 root,
# with the folder SHARED bound at /work: quelt_in_debian13 SHARED COMMAND...
quelt_in_debian13() {
    local shared=$1
    shift
    local layer status=0
    layer=$(mktemp -d)
    mkdir -p "$layer/upper" "$layer/work" "$layer/root"
    mount -t overlay overlay \
        -o "lowerdir=$QUELT_DEBIAN13,upperdir=$layer/upper,workdir=$layer/work" "$layer/root" ||
        { rm -rf "$layer"; return 1; }
    mkdir -p "$layer/root/work"
    if mount --bind "$shared" "$layer/root/work"; then
        cp /etc/resolv.conf "$layer/root/etc/resolv.conf"
        quelt_chroot "$layer/root" "$@" || status=$?
    else
        status=1
    fi
    umount -l "$layer/root/work"
    umount -l "$layer/root"
    rm -rf "$layer"
    return "$status"
}
