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
# the build's own and without Wine's debug messages among the tests' output. The first program
# to run makes the prefix, whole, before any other starts (wine_with_prefix.sh). Its server stays
# 5 minutes after the last program: ctest takes half a minute or more over the list of tests
# before it runs the first, and a server that ended in that moment would fail it.
# `WINEPREFIX=<build>/wine wineserver -k` ends it at once.
find_program(REPLYPAD_ENV env REQUIRED)
find_program(REPLYPAD_SH sh REQUIRED)
find_program(REPLYPAD_WINE wine REQUIRED)
find_program(REPLYPAD_WINESERVER wineserver REQUIRED)
# Now and then Wine cannot map a new process's shared user data page at its fixed address, as
# the address-space randomisation of Linux has put something else there ("failed to map the
# shared user data: c0000018"): the process never runs, and the test, or the editor the program
# starts through cmd, fails for nothing of ours, about once in some thousands of process starts.
# Without the randomisation, which every process Wine starts inherits, it does not happen. Where
# the system forbids turning it off (a container's seccomp), Wine runs as it is.
find_program(REPLYPAD_SETARCH setarch)
set(replypad_fixed_layout "")
if(REPLYPAD_SETARCH)
  execute_process(COMMAND ${REPLYPAD_SETARCH} -R true RESULT_VARIABLE replypad_setarch_status
                  OUTPUT_QUIET ERROR_QUIET)
  if(replypad_setarch_status EQUAL 0)
    set(replypad_fixed_layout ${REPLYPAD_SETARCH} -R)
  endif()
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${REPLYPAD_ENV} WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all REPLYPAD_WINESERVER_STAY=300
    ${replypad_fixed_layout}
    ${REPLYPAD_SH} ${CMAKE_CURRENT_LIST_DIR}/wine_with_prefix.sh ${REPLYPAD_WINESERVER}
    ${REPLYPAD_WINE})
