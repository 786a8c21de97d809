# Cross build for 64-bit Windows with Debian's MinGW-w64 and tests run under Wine.
# The -posix compilers: GCC 12's win32 thread model has no std::thread, which the tests use.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_prefix x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_prefix}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_prefix}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_prefix}-windres)

# Headers and libraries of the target only; programs of the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable static, so that Wine finds no missing libstdc++, libgcc or winpthread DLL.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# add_test and gtest_discover_tests start the Windows programs through Wine, in a Wine prefix of
# the build's own (made on first use; `WINEPREFIX=<build>/wine wineserver -k` ends its server)
# and without Wine's debug messages among the tests' output.
find_program(REPLYPAD_ENV env REQUIRED)
find_program(REPLYPAD_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${REPLYPAD_ENV} WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all ${REPLYPAD_WINE})
