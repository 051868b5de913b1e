# Runs the window picture tool and checks that it wrote a PNG of the window.
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${TOOL}" "${OUTPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "quelt-windowshot failed with ${result}")
endif()
file(READ "${OUTPUT}" header LIMIT 24 HEX)
# PNG signature, then the IHDR chunk with width 473 (0x1d9) and height 409 (0x199).
if(NOT header MATCHES "^89504e470d0a1a0a0000000d49484452000001d900000199$")
    message(FATAL_ERROR "not a 473 x 409 PNG: ${header}")
endif()
