# Packs the Windows program's folder as the portable zip, which unpacks into a
# folder of its own. Info-ZIP's zip and not CPack's: CPack's zip entries carry
# the builder's user and group ids. The same bytes from any builder: entries
# in one order, plain modes, no owners, times in UTC (the release's time when
# SOURCE_DATE_EPOCH names one).
# Run with cmake -P; variables DEPLOY_DIR, STAGE (a scratch folder), NAME (of
# the folder inside), OUTPUT (the zip file) and ZIP (the zip program).

cmake_policy(VERSION 3.25)

file(REMOVE_RECURSE ${STAGE})
file(REMOVE ${OUTPUT})
file(COPY ${DEPLOY_DIR}/ DESTINATION ${STAGE}/${NAME}
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                           WORLD_READ WORLD_EXECUTE)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
    execute_process(COMMAND find ${STAGE} -exec touch -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "Cannot set the release's time on ${STAGE}")
    endif()
endif()

file(GLOB_RECURSE entries RELATIVE ${STAGE} ${STAGE}/${NAME}/*)
list(SORT entries)
list(JOIN entries "\n" listing)
file(WRITE ${STAGE}.list "${listing}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC ${ZIP} -X -9 -q ${OUTPUT} -@
                WORKING_DIRECTORY ${STAGE}
                INPUT_FILE ${STAGE}.list
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "zip failed (${status}) packing ${STAGE}/${NAME}")
endif()
file(REMOVE_RECURSE ${STAGE} ${STAGE}.list)
