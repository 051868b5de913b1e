# Cross-compiles for 64-bit Windows with Debian's MinGW-w64, POSIX thread
# model (Qt needs std::thread and friends).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUELT_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUELT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUELT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUELT_MINGW_TRIPLET}-windres)

# MinGW-w64's own libraries, and the folder this file is copied into: the Qt
# for Windows, beside which the libraries it is built against are installed.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${QUELT_MINGW_TRIPLET} ${CMAKE_CURRENT_LIST_DIR})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
