# Builds the Debian package and checks its files and its Qt dependencies.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND cpack --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${OUT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed with ${result}: ${output}")
endif()
file(GLOB debs "${OUT}/quelt-pontszamitas_*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb in ${OUT}, found ${count}")
endif()

execute_process(COMMAND dpkg-deb -f "${debs}" Depends OUTPUT_VARIABLE depends)
foreach(library libqt6widgets6 libqt6gui6 libqt6core6 fonts-liberation2
                qt6-translations-l10n)
    if(NOT depends MATCHES "${library}")
        message(FATAL_ERROR "the package does not depend on ${library}: ${depends}")
    endif()
endforeach()

execute_process(COMMAND dpkg-deb -c "${debs}" OUTPUT_VARIABLE contents)
foreach(file usr/bin/quelt-pontszamitas usr/share/applications/quelt-pontszamitas.desktop
             usr/share/icons/hicolor/32x32/apps/quelt-pontszamitas.png)
    if(NOT contents MATCHES "\\./${file}")
        message(FATAL_ERROR "the package lacks ${file}")
    endif()
endforeach()
