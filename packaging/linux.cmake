# Linux: installed like any desktop program, and packaged for Debian.

# Installs like any desktop program: the binary, a menu entry and the icon.
include(GNUInstallDirs)
foreach(size IN LISTS QUELT_ICON_SIZES)
    set(icon ${PROJECT_BINARY_DIR}/icons/${size}x${size}/quelt-pontszamitas.png)
    add_custom_command(OUTPUT ${icon}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/${size}x${size}
        COMMAND quelt-iconrender ${size} ${icon}
        DEPENDS quelt-iconrender
        COMMENT "Drawing the ${size}x${size} icon")
    list(APPEND QUELT_ICONS ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
set(QUELT_SCALABLE_ICON ${PROJECT_BINARY_DIR}/icons/scalable/quelt-pontszamitas.svg)
add_custom_command(OUTPUT ${QUELT_SCALABLE_ICON}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/icons/scalable
    COMMAND quelt-iconrender svg ${QUELT_SCALABLE_ICON}
    DEPENDS quelt-iconrender
    COMMENT "Drawing the scalable icon")
list(APPEND QUELT_ICONS ${QUELT_SCALABLE_ICON})
install(FILES ${QUELT_SCALABLE_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
add_custom_target(icons ALL DEPENDS ${QUELT_ICONS})

install(TARGETS quelt-pontszamitas RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/quelt-pontszamitas.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The metainfo and the manual page name the release's version and date.
configure_file(${PROJECT_SOURCE_DIR}/packaging/hu.quelt.pontszamitas.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/hu.quelt.pontszamitas.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/quelt-pontszamitas.1.in
               ${PROJECT_BINARY_DIR}/quelt-pontszamitas.1 @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/hu.quelt.pontszamitas.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Named after the package, as Debian expects, not after the CMake project.
set(QUELT_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/quelt-pontszamitas)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${QUELT_DOCDIR})

# Debian wants the manual page and the changelog compressed, without a time stamp.
set(QUELT_MANPAGE ${PROJECT_BINARY_DIR}/quelt-pontszamitas.1.gz)
set(QUELT_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${QUELT_MANPAGE}
    COMMAND gzip -9n -c ${PROJECT_BINARY_DIR}/quelt-pontszamitas.1 > ${QUELT_MANPAGE}
    DEPENDS ${PROJECT_BINARY_DIR}/quelt-pontszamitas.1)
add_custom_command(OUTPUT ${QUELT_CHANGELOG}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${QUELT_CHANGELOG}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(packaging_docs ALL DEPENDS ${QUELT_MANPAGE} ${QUELT_CHANGELOG})
install(FILES ${QUELT_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QUELT_CHANGELOG} DESTINATION ${QUELT_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "score calculator for Quelt, with a Hungarian interface")
set(CPACK_PACKAGE_DESCRIPTION
    "Quelt pontszámítás opens one window: set the number of castles, the difficulty
played, whether all enemies were defeated and whether the grail was dug up, and
it answers at once with a thirty-row table giving, for each range of days taken
to finish the game, the score that can be reached. The whole table can be
copied into a spreadsheet with one keystroke.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quelt-pontszamitas)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quelt pontszámítás developers <dev@quelt.example.org>")
# A helper for a game, not a game: it lives in /usr/bin, so not in "games".
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font the window is designed around and Qt's Hungarian texts; the Qt
# libraries come from shlibdeps.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
include(CPack)
