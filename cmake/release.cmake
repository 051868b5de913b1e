# The release this source is: its version is the project's (CMakeLists.txt),
# its date that of the changelog's newest entry. The manual page and the
# metainfo are generated with both; the test OneVersionEverywhere fails when
# the changelog's newest entry names another version.
set(QUELT_CHANGELOG_FILE ${PROJECT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUELT_CHANGELOG_FILE})
file(STRINGS ${QUELT_CHANGELOG_FILE} QUELT_CHANGELOG_TRAILERS REGEX "^ -- " LIMIT_COUNT 1
     ENCODING UTF-8)
# A trailer line: " -- NAME <ADDRESS>  Tue, 15 Dec 2026 12:00:00 +0000".
if(NOT QUELT_CHANGELOG_TRAILERS MATCHES ">  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/changelog: its newest entry has no date line")
endif()
set(day ${CMAKE_MATCH_1})
set(month_name ${CMAKE_MATCH_2})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${month_name} month)
if(month LESS 0)
    message(FATAL_ERROR "packaging/changelog: '${month_name}' is no month")
endif()
math(EXPR month "${month} + 1")
if(month LESS 10)
    set(month 0${month})
endif()
if(day LESS 10)
    set(day 0${day})
endif()
set(QUELT_RELEASE_DATE ${year}-${month}-${day})
unset(day)
unset(month)
unset(month_name)
unset(months)
unset(year)
