# Assembles the folder the Windows program runs from: the program and the
# DLLs it needs beside it (stripped), Qt's plugins and translation in the
# folders qt.conf names. Then every import of every file in it must be found
# there or be one of Windows' own DLLs.
# Run with cmake -P; see packaging/windows.cmake for the variables.

cmake_policy(VERSION 3.25)

file(REMOVE_RECURSE ${DEPLOY_DIR})

# Where each file of the folder comes from, for its licence notices: a path
# outside the build, or "program" for what the program's build made, then the
# static libraries linked into it.
set(origins "")
function(record_origin shipped origin)
    list(JOIN ARGN "\t" statics)
    set(origins "${origins}${shipped}\t${origin}\t${statics}\n" PARENT_SCOPE)
endfunction()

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
        file(RELATIVE_PATH shipped ${DEPLOY_DIR} ${DEPLOY_DIR}/${destination}/${name})
        if(file STREQUAL PROGRAM)
            record_origin(${shipped} program ${PROGRAM_STATIC_LIBRARIES})
        else()
            record_origin(${shipped} ${file})
        endif()
    endforeach()
    set(origins "${origins}" PARENT_SCOPE)
endfunction()

deploy_stripped(. ${PROGRAM} ${LIBRARIES})
deploy_stripped(plugins/platforms ${PLATFORM_PLUGINS})
deploy_stripped(plugins/styles ${STYLE_PLUGINS})
file(COPY ${TRANSLATIONS} DESTINATION ${DEPLOY_DIR}/translations)
foreach(translation IN LISTS TRANSLATIONS)
    get_filename_component(name ${translation} NAME)
    record_origin(translations/${name} ${translation})
endforeach()
file(WRITE ${DEPLOY_DIR}/qt.conf "[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n")
record_origin(qt.conf program)

file(STRINGS ${SYSTEM_DLLS} system_dlls REGEX "^[^#]")
string(TOLOWER "${system_dlls}" system_dlls)

# Sets MISSING to "FILE needs DLL" for every import of every file in the
# folder that neither the folder nor Windows has.
function(find_missing_imports)
    file(GLOB shipped RELATIVE ${DEPLOY_DIR} ${DEPLOY_DIR}/*.dll)
    string(TOLOWER "${shipped}" shipped)
    file(GLOB_RECURSE binaries ${DEPLOY_DIR}/*.exe ${DEPLOY_DIR}/*.dll)
    set(missing)
    foreach(binary IN LISTS binaries)
        execute_process(COMMAND ${OBJDUMP} -p ${binary} OUTPUT_VARIABLE dump
                        RESULT_VARIABLE status)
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
    set(MISSING "${missing}" PARENT_SCOPE)
endfunction()

# The libraries Qt was built against (zlib, libpng, FreeType, HarfBuzz,
# PCRE2) lie beside its DLLs: each goes in when something in the folder
# imports it, and then its own imports are looked at in turn, so that the
# folder holds those it loads and no other.
file(GLOB libraries ${LIBRARY_DIR}/*.dll)
find_missing_imports()
while(MISSING)
    set(needed)
    foreach(entry IN LISTS MISSING)
        string(REGEX REPLACE "^.* needs " "" dll "${entry}")
        list(APPEND needed ${dll})
    endforeach()
    set(added)
    foreach(library IN LISTS libraries)
        get_filename_component(name ${library} NAME)
        string(TOLOWER "${name}" name)
        if(name IN_LIST needed)
            list(APPEND added ${library})
        endif()
    endforeach()
    if(NOT added)
        break()
    endif()
    deploy_stripped(. ${added})
    find_missing_imports()
endwhile()
if(MISSING)
    list(JOIN MISSING "\n  " message)
    message(FATAL_ERROR "DLLs missing from the Windows program's folder:\n  ${message}")
endif()

# The parts each file holds, then the program's licence, every bundled part's
# licence text and notice, and the installer's licence page, each written from
# that parts list (which the release's bill of materials is made from too).
file(WRITE ${ORIGINS} "${origins}")
function(licence_tools)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PYTHONPATH=${LICENCE_TOOLS}
                            ${PYTHON} -m quelt_release ${ARGN}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        list(GET ARGN 0 command)
        message(FATAL_ERROR "quelt_release ${command} failed for the Windows program's folder")
    endif()
endfunction()
licence_tools(trace --deploy ${DEPLOY_DIR} --origins ${ORIGINS} --qt-prefix ${QT_PREFIX}
              --program-licence ${PROGRAM_LICENCE} --program-version ${VERSION}
              --parts ${PARTS})
licence_tools(texts --parts ${PARTS} --deploy ${DEPLOY_DIR})
licence_tools(notices --parts ${PARTS} --deploy ${DEPLOY_DIR})
licence_tools(installer-licence --parts ${PARTS} --program-licence ${PROGRAM_LICENCE}
              --output ${INSTALLER_LICENCE})

