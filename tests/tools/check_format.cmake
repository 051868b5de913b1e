# Checks that every C++ file of the sources follows .clang-format, with the
# clang-format the test command installs (Debian 12's 14, Debian 13's 19, which
# agree on this style). Names each file that does not, with what would change.
#   cmake -DSOURCE=<source tree> -P check_format.cmake
find_program(clang_format clang-format HINTS /usr/bin NO_CACHE)
if(NOT clang_format)
    message(FATAL_ERROR "clang-format is missing: install Debian's clang-format")
endif()
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE}
     ${SOURCE}/*.cpp ${SOURCE}/*.h)
# Build folders hold what uic, moc and CMake write, in their own style.
list(FILTER files EXCLUDE REGEX "^(build|\\.git)/")
list(LENGTH files count)
if(count EQUAL 0)
    message(FATAL_ERROR "no C++ files found under ${SOURCE}")
endif()
execute_process(COMMAND ${clang_format} --dry-run -Werror ${files}
                WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "these C++ files do not follow .clang-format (above): run clang-format -i on them")
endif()
message(STATUS "${count} C++ files follow .clang-format")
