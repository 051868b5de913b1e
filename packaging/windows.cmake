# Windows: a GUI program with its icon and version information; the folder it
# runs from (the program, the Qt and MinGW run-time DLLs it needs, Qt's
# plugins and Hungarian translation), packed as a portable zip and as an NSIS
# installer.

set(QUELT_DISPLAY_NAME "Quelt pontszámítás")
set_target_properties(quelt-pontszamitas PROPERTIES WIN32_EXECUTABLE TRUE)

# The icon file is drawn by quelt-iconrender on the build machine: when
# cross-compiling, by the one a build for that machine made.
set(QUELT_ICO ${PROJECT_BINARY_DIR}/quelt-pontszamitas.ico)
if(CMAKE_CROSSCOMPILING)
    set(QUELT_HOST_ICONRENDER "" CACHE FILEPATH "quelt-iconrender built for the build machine")
    if(NOT EXISTS "${QUELT_HOST_ICONRENDER}")
        message(FATAL_ERROR "Cross-compiling for Windows needs QUELT_HOST_ICONRENDER, the path of "
                            "a quelt-iconrender built for this machine (scripts/build-windows "
                            "builds one)")
    endif()
    set(iconrender ${QUELT_HOST_ICONRENDER})
else()
    set(iconrender quelt-iconrender)
endif()
add_custom_command(OUTPUT ${QUELT_ICO}
    COMMAND ${iconrender} ico ${QUELT_ICO}
    DEPENDS ${iconrender}
    COMMENT "Drawing the Windows icon")
configure_file(${PROJECT_SOURCE_DIR}/resources/quelt-pontszamitas.rc.in
               ${PROJECT_BINARY_DIR}/quelt-pontszamitas.rc @ONLY)
target_sources(quelt-pontszamitas PRIVATE ${PROJECT_BINARY_DIR}/quelt-pontszamitas.rc)
set_source_files_properties(${PROJECT_BINARY_DIR}/quelt-pontszamitas.rc
                            PROPERTIES OBJECT_DEPENDS ${QUELT_ICO})

# The MinGW tools and run-time DLLs of the compiler in use.
get_filename_component(compiler_name ${CMAKE_CXX_COMPILER} NAME)
string(REGEX REPLACE "g\\+\\+.*$" "" mingw_prefix ${compiler_name})
find_program(QUELT_MINGW_OBJDUMP ${mingw_prefix}objdump REQUIRED)
find_program(QUELT_MINGW_STRIP ${mingw_prefix}strip REQUIRED)
set(QUELT_MINGW_RUNTIME)
foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "The compiler's ${dll} is not to be found")
    endif()
    list(APPEND QUELT_MINGW_RUNTIME ${path})
endforeach()

# Qt's own Hungarian texts, from the build machine's Qt of the same version.
find_file(QUELT_QTBASE_HU qtbase_hu.qm
          PATHS /usr/share/qt6/translations NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# The licence notices are written by the release's licence tools
# (packaging/quelt_release), run with the system's own Python;
# the installer's licence page shows the program's licence and a summary of
# the notices, made with them (CPack wants the file to exist beforehand).
find_program(QUELT_PYTHON python3 HINTS /usr/bin REQUIRED)
file(GLOB QUELT_LICENCE_TOOLS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/quelt_release/*.py)
set(QUELT_INSTALLER_LICENCE ${PROJECT_BINARY_DIR}/installer-licence.txt)
if(NOT EXISTS ${QUELT_INSTALLER_LICENCE})
    configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${QUELT_INSTALLER_LICENCE} COPYONLY)
endif()

# The folder the program runs from, assembled and checked after each build:
# a DLL that something in it imports and that neither it nor Windows has
# fails the build, and so does a file that belongs to no part of the notices.
set(QUELT_DEPLOY_DIR ${PROJECT_BINARY_DIR}/deploy)
add_custom_target(windows_deploy ALL
    COMMAND ${CMAKE_COMMAND}
        -DDEPLOY_DIR=${QUELT_DEPLOY_DIR}
        -DPROGRAM=$<TARGET_FILE:quelt-pontszamitas>
        "-DPROGRAM_STATIC_LIBRARIES=$<TARGET_FILE:Qt6::EntryPointImplementation>"
        "-DLIBRARIES=$<TARGET_FILE:Qt6::Core>;$<TARGET_FILE:Qt6::Gui>;$<TARGET_FILE:Qt6::Widgets>;${QUELT_MINGW_RUNTIME}"
        "-DPLATFORM_PLUGINS=$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>"
        "-DSTYLE_PLUGINS=$<TARGET_FILE:Qt6::QModernWindowsStylePlugin>"
        -DTRANSLATIONS=${QUELT_QTBASE_HU}
        -DSTRIP=${QUELT_MINGW_STRIP}
        -DOBJDUMP=${QUELT_MINGW_OBJDUMP}
        -DSYSTEM_DLLS=${PROJECT_SOURCE_DIR}/packaging/windows-system-dlls.txt
        -DLIBRARY_DIR=${QT6_INSTALL_PREFIX}/bin
        -DPYTHON=${QUELT_PYTHON}
        -DLICENCE_TOOLS=${PROJECT_SOURCE_DIR}/packaging
        -DORIGINS=${PROJECT_BINARY_DIR}/deploy-origins.tsv
        -DQT_PREFIX=${QT6_INSTALL_PREFIX}
        -DPROGRAM_LICENCE=${PROJECT_SOURCE_DIR}/LICENSE
        -DVERSION=${PROJECT_VERSION}
        -DPARTS=${PROJECT_BINARY_DIR}/parts.json
        -DINSTALLER_LICENCE=${QUELT_INSTALLER_LICENCE}
        -P ${PROJECT_SOURCE_DIR}/packaging/deploy_windows.cmake
    DEPENDS quelt-pontszamitas packaging/deploy_windows.cmake packaging/windows-system-dlls.txt
            ${QUELT_LICENCE_TOOLS} LICENSE
    COMMENT "Assembling the Windows program's folder"
    VERBATIM)
install(DIRECTORY ${QUELT_DEPLOY_DIR}/ DESTINATION .)

# The portable zip of that folder, packed after each build.
set(QUELT_PACKAGE_NAME quelt-pontszamitas-${PROJECT_VERSION}-windows-x64)
find_program(QUELT_ZIP zip REQUIRED)
add_custom_target(windows_zip ALL
    COMMAND ${CMAKE_COMMAND}
        -DDEPLOY_DIR=${QUELT_DEPLOY_DIR}
        -DSTAGE=${PROJECT_BINARY_DIR}/zip-stage
        -DNAME=${QUELT_PACKAGE_NAME}
        -DOUTPUT=${PROJECT_BINARY_DIR}/${QUELT_PACKAGE_NAME}.zip
        -DZIP=${QUELT_ZIP}
        -P ${PROJECT_SOURCE_DIR}/packaging/zip_windows.cmake
    DEPENDS packaging/zip_windows.cmake
    COMMENT "Packing the Windows program's folder as ${QUELT_PACKAGE_NAME}.zip"
    VERBATIM)
add_dependencies(windows_zip windows_deploy)

# The installer puts the same folder under Program Files, with a Start-menu
# entry and an uninstaller, and lists the program with its icon and version
# under installed programs.
set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_FILE_NAME ${QUELT_PACKAGE_NAME}-setup)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Quelt score calculator, with a Hungarian interface")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "${QUELT_DISPLAY_NAME}")
set(CPACK_PACKAGE_EXECUTABLES quelt-pontszamitas "${QUELT_DISPLAY_NAME}")
set(CPACK_RESOURCE_FILE_LICENSE ${QUELT_INSTALLER_LICENCE})
# A 64-bit installer for the 64-bit program: it needs no 32-bit Windows
# layer (Wine's included), and is Unicode throughout. It stores no file times
# (they would be the build's), so that any build gives the same bytes: the
# installed files carry the time of their installation.
set(CPACK_NSIS_DEFINES "Target amd64-unicode\nSetDateSave off")
set(CPACK_NSIS_PACKAGE_NAME "${QUELT_DISPLAY_NAME}")
set(CPACK_NSIS_DISPLAY_NAME "${QUELT_DISPLAY_NAME}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
set(CPACK_NSIS_MUI_ICON ${QUELT_ICO})
set(CPACK_NSIS_MUI_UNIICON ${QUELT_ICO})
set(CPACK_NSIS_INSTALLED_ICON_NAME quelt-pontszamitas.exe)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
include(CPack)
