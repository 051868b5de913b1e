# shellcheck shell=bash
# The Windows program, built and packed against the Qt for Windows. Sourced
# after windows-qt.sh; runs in the Debian 13 root.

# Builds and packs the Windows program with the given preset (windows, or
# windows-dist without the tests), drawing its icon file with the given
# quelt-iconrender built for this machine. Needs QUELT_WINDOWS_QT exported.
quelt_build_windows() {
    local preset=$1 iconrender=$2
    cd "$QUELT_ROOT" || return 1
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
