# Checks every shell script of the project with shellcheck (.shellcheckrc lets
# it follow what each script sources): the commands and what they share, CI,
# and the scripts the tests run. An exception stands in the script, with its
# reason beside it.
#   cmake -DSOURCE=<source tree> -P check_shell.cmake
find_program(shellcheck shellcheck HINTS /usr/bin NO_CACHE)
if(NOT shellcheck)
    message(FATAL_ERROR "shellcheck is missing: install Debian's shellcheck")
endif()
file(GLOB commands LIST_DIRECTORIES false RELATIVE ${SOURCE} ${SOURCE}/scripts/*)
file(GLOB_RECURSE sourced LIST_DIRECTORIES false RELATIVE ${SOURCE}
     ${SOURCE}/scripts/lib/*.sh ${SOURCE}/tests/*.sh)
set(files ${commands} ${sourced} .ci/run cmake/wine-run)
list(FILTER files EXCLUDE REGEX "^(build|\\.git)/")
execute_process(COMMAND ${shellcheck} ${files} WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "shellcheck finds the scripts above wanting")
endif()
list(LENGTH files count)
message(STATUS "${count} shell scripts pass shellcheck")
