# Runs Debian's mypy on the release tools (packaging/quelt_release) with their
# configuration. Looked for when the test runs, not when the build is
# configured: the test command installs mypy, a build for the program alone
# does not. A missing mypy fails.
#   cmake -DSOURCE=<source tree> -DCACHE=<mypy's cache folder> -P check_types.cmake
find_program(mypy mypy HINTS /usr/bin NO_CACHE)
if(NOT mypy)
    message(FATAL_ERROR "mypy is missing: install Debian's mypy")
endif()
execute_process(COMMAND ${mypy} --config-file ${SOURCE}/packaging/mypy.ini --cache-dir ${CACHE}
                        -p quelt_release
                WORKING_DIRECTORY ${SOURCE}/packaging RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "mypy finds the release tools' types wrong (above)")
endif()
