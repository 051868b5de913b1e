# Installs into a staging folder and checks what a desktop expects to find there.
file(REMOVE_RECURSE "${STAGE}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed with ${result}")
endif()

set(sizes ${ICON_SIZES}) # a list, from the build
set(expected
    bin/quelt-pontszamitas
    share/applications/quelt-pontszamitas.desktop
    share/metainfo/hu.quelt.pontszamitas.metainfo.xml
    share/man/man1/quelt-pontszamitas.1.gz
    share/doc/quelt-pontszamitas/copyright
    share/doc/quelt-pontszamitas/changelog.gz
    share/icons/hicolor/scalable/apps/quelt-pontszamitas.svg)
foreach(size IN LISTS sizes)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/quelt-pontszamitas.png)
endforeach()
foreach(file IN LISTS expected)
    if(NOT EXISTS "${STAGE}/${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

foreach(size IN LISTS sizes)
    file(READ "${STAGE}/share/icons/hicolor/${size}x${size}/apps/quelt-pontszamitas.png" header
         LIMIT 24 HEX)
    math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${hex_size}" 2 -1 hex_size)
    string(LENGTH "${hex_size}" digits)
    math(EXPR padding "8 - ${digits}")
    string(REPEAT "0" ${padding} zeros)
    set(dimension "${zeros}${hex_size}")
    if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452${dimension}${dimension}$")
        message(FATAL_ERROR "the ${size}x${size} icon is not a ${size} x ${size} PNG: ${header}")
    endif()
endforeach()

execute_process(COMMAND desktop-file-validate
                        "${STAGE}/share/applications/quelt-pontszamitas.desktop"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate: ${output}")
endif()
file(READ "${STAGE}/share/applications/quelt-pontszamitas.desktop" entry)
if(NOT entry MATCHES "\nName=Quelt pontszámítás\n")
    message(FATAL_ERROR "the menu entry is not named Quelt pontszámítás")
endif()

# Software centres list the program from its metainfo, written to AppStream 1.0.
# A validator older than 1.0 (Debian 12's 0.16) does not know 1.0's developer
# element yet and says so; any other remark fails.
execute_process(COMMAND appstreamcli validate --no-net --pedantic
                        "${STAGE}/share/metainfo/hu.quelt.pontszamitas.metainfo.xml"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
execute_process(COMMAND appstreamcli --version OUTPUT_VARIABLE appstream_version)
set(remarks "${output}")
if(appstream_version MATCHES "AppStream version: 0\\.")
    string(REGEX REPLACE "(^|\n)I: hu\\.quelt\\.pontszamitas:[0-9]+: unknown-tag developer\n"
                         "\\1" remarks "${remarks}")
endif()
if(NOT result EQUAL 0 OR remarks MATCHES "(^|\n)[EWIP]:")
    message(FATAL_ERROR "appstreamcli validate: ${output}")
endif()

execute_process(COMMAND man --warnings -l -Tutf8 "${STAGE}/share/man/man1/quelt-pontszamitas.1.gz"
                RESULT_VARIABLE result OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT result EQUAL 0 OR NOT warnings STREQUAL "" OR NOT page MATCHES "quelt-pontszamitas")
    message(FATAL_ERROR "the manual page does not read cleanly (${result}): ${warnings}")
endif()
