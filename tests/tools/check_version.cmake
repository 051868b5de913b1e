# Checks that the changelog's newest entry is of the project's version, the
# one the package, the Windows files, the manual page and the metainfo carry.
#   cmake -DSOURCE=<source tree> -DVERSION=<the project's version> -P check_version.cmake
file(STRINGS ${SOURCE}/packaging/changelog newest LIMIT_COUNT 1 ENCODING UTF-8)
if(NOT newest MATCHES "^quelt-pontszamitas \\(([^)]+)\\) ")
    message(FATAL_ERROR "packaging/changelog does not begin with an entry: ${newest}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "packaging/changelog's newest entry is of ${CMAKE_MATCH_1}, the project "
                        "(CMakeLists.txt) is ${VERSION}: write the entry of ${VERSION}")
endif()
message(STATUS "the changelog's newest entry is of ${VERSION}")
