# Cross-compiling for 64-bit Windows with mingw-w64 (Debian:
# g++-mingw-w64-x86-64):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake
# The tests then run under Wine (Debian: wine, wine64), which CTest starts
# for every test program through CMAKE_CROSSCOMPILING_EMULATOR (see below).

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# Debian ships each compiler with two thread models; the "posix" one has
# std::mutex and std::thread, which GoogleTest needs (the tool uses no
# threads, and -static links the thread library into each program).
set(triple x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${triple}-gcc-posix ${triple}-gcc)
find_program(CMAKE_CXX_COMPILER NAMES ${triple}-g++-posix ${triple}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${triple}-windres)

# Libraries and headers come from the mingw-w64 tree only; programs (groff,
# Wine) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Wine runs the test programs: "wine" (Debian: packages wine and wine64),
# which picks the 64-bit loader for a 64-bit program, or, where only the
# wine64 package is installed, its loader /usr/lib/wine/wine64, which is not
# on PATH. A Wine that cannot even say its version is not used. Give another
# with -DCMAKE_CROSSCOMPILING_EMULATOR=...; without one, tests/CMakeLists.txt
# says so and registers no test that runs a Windows program. The compiler
# checks (try_compile) run nothing, so they skip the search.
get_property(in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR AND NOT in_try_compile)
  find_program(GEN_XML_WINE NAMES wine wine-stable wine64)
  if(NOT GEN_XML_WINE)
    find_program(GEN_XML_WINE NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
  endif()
  if(GEN_XML_WINE)
    execute_process(COMMAND ${GEN_XML_WINE} --version
      RESULT_VARIABLE wine_rc OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
    if(wine_rc EQUAL 0)
      set(CMAKE_CROSSCOMPILING_EMULATOR ${GEN_XML_WINE} CACHE FILEPATH
          "Program that runs the Windows test programs (Wine)")
    else()
      set(GEN_XML_NO_WINE "${GEN_XML_WINE} --version failed (${wine_rc})")
    endif()
  else()
    set(GEN_XML_NO_WINE "no wine, wine-stable or wine64 on PATH, nor /usr/lib/wine/wine64")
  endif()
endif()
