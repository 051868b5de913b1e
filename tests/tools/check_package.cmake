# Builds the Debian package, checks it with lintian and, as root, installs it,
# checks what it put where, removes it and checks that nothing is left.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND cpack --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${OUT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed with ${result}: ${output}")
endif()
file(GLOB deb "${OUT}/quelt-pontszamitas_*.deb")
list(LENGTH deb count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb in ${OUT}, found ${count}")
endif()

execute_process(COMMAND dpkg-deb -f "${deb}" Depends OUTPUT_VARIABLE depends)
foreach(package libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation2 qt6-translations-l10n)
    if(NOT depends MATCHES "${package}")
        message(FATAL_ERROR "the package does not depend on ${package}: ${depends}")
    endif()
endforeach()

execute_process(COMMAND lintian --fail-on error,warning --pedantic "${deb}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR output MATCHES "(^|\n)[EW]:")
    message(FATAL_ERROR "lintian (${result}):\n${output}${errors}")
endif()

set(files
    /usr/bin/quelt-pontszamitas
    /usr/share/applications/quelt-pontszamitas.desktop
    /usr/share/metainfo/hu.quelt.pontszamitas.metainfo.xml
    /usr/share/man/man1/quelt-pontszamitas.1.gz
    /usr/share/doc/quelt-pontszamitas/copyright
    /usr/share/doc/quelt-pontszamitas/changelog.gz
    /usr/share/icons/hicolor/48x48/apps/quelt-pontszamitas.png
    /usr/share/icons/hicolor/scalable/apps/quelt-pontszamitas.svg)
execute_process(COMMAND dpkg-deb -c "${deb}" OUTPUT_VARIABLE contents)
foreach(file IN LISTS files)
    if(NOT contents MATCHES "\\.${file}\n")
        message(FATAL_ERROR "the package lacks ${file}")
    endif()
endforeach()

execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT uid STREQUAL "0")
    message(STATUS "not root: the package is built and checked, not installed")
    return()
endif()
execute_process(COMMAND dpkg -i "${deb}" RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg -i failed (${result}): ${output}")
endif()
foreach(file IN LISTS files)
    if(NOT EXISTS "${file}")
        execute_process(COMMAND dpkg --purge quelt-pontszamitas OUTPUT_QUIET ERROR_QUIET)
        message(FATAL_ERROR "installing the package did not put ${file} in place")
    endif()
endforeach()
execute_process(COMMAND dpkg --purge quelt-pontszamitas RESULT_VARIABLE result
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg --purge failed (${result}): ${output}")
endif()
foreach(file IN LISTS files)
    if(EXISTS "${file}")
        message(FATAL_ERROR "removing the package left ${file} behind")
    endif()
endforeach()
foreach(dir /usr/share/doc/quelt-pontszamitas /var/lib/dpkg/info/quelt-pontszamitas.list)
    if(EXISTS "${dir}")
        message(FATAL_ERROR "removing the package left ${dir} behind")
    endif()
endforeach()
