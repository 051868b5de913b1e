# Assembles the folder the Windows program runs from: the program and the
# DLLs it needs beside it (stripped), Qt's plugins and translation in the
# folders qt.conf names. Then every import of every file in it must be found
# there or be one of Windows' own DLLs.
# Run with cmake -P; see packaging/windows.cmake for the variables.

cmake_policy(VERSION 3.25)

file(REMOVE_RECURSE ${DEPLOY_DIR})

function(deploy_stripped destination)
    file(MAKE_DIRECTORY ${DEPLOY_DIR}/${destination})
    foreach(file IN LISTS ARGN)
        get_filename_component(name ${file} NAME)
        execute_process(COMMAND ${STRIP} --strip-unneeded -o ${DEPLOY_DIR}/${destination}/${name}
                                ${file}
                        RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "Cannot strip ${file}")
        endif()
    endforeach()
endfunction()

deploy_stripped(. ${PROGRAM} ${LIBRARIES})
deploy_stripped(plugins/platforms ${PLATFORM_PLUGINS})
deploy_stripped(plugins/styles ${STYLE_PLUGINS})
file(COPY ${TRANSLATIONS} DESTINATION ${DEPLOY_DIR}/translations)
file(WRITE ${DEPLOY_DIR}/qt.conf "[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n")

file(STRINGS ${SYSTEM_DLLS} system_dlls REGEX "^[^#]")
string(TOLOWER "${system_dlls}" system_dlls)
file(GLOB shipped RELATIVE ${DEPLOY_DIR} ${DEPLOY_DIR}/*.dll)
string(TOLOWER "${shipped}" shipped)
file(GLOB_RECURSE binaries ${DEPLOY_DIR}/*.exe ${DEPLOY_DIR}/*.dll)
set(missing)
foreach(binary IN LISTS binaries)
    execute_process(COMMAND ${OBJDUMP} -p ${binary} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Cannot read the imports of ${binary}")
    endif()
    string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
    foreach(import IN LISTS imports)
        string(REGEX REPLACE "^DLL Name: " "" dll "${import}")
        string(TOLOWER "${dll}" dll)
        if(NOT dll IN_LIST shipped AND NOT dll IN_LIST system_dlls
           AND NOT dll MATCHES "^api-ms-win-")
            file(RELATIVE_PATH name ${DEPLOY_DIR} ${binary})
            list(APPEND missing "${name} needs ${dll}")
        endif()
    endforeach()
endforeach()
if(missing)
    list(JOIN missing "\n  " message)
    message(FATAL_ERROR "DLLs missing from the Windows program's folder:\n  ${message}")
endif()
