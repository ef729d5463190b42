# needed_check.cmake - gen_xml on Linux links against the C library alone:
# it throws nothing and asks nothing of the C++ runtime, so a libstdc++ (or
# libgcc_s, libm) among its NEEDED libraries means some code pulled the
# runtime in (a std::string_view::substr that may throw, for instance), and
# every run pays for loading it.
#
#   cmake -DOBJDUMP=<objdump> -DPROGRAM=<gen_xml> -P needed_check.cmake

foreach(var OBJDUMP PROGRAM)
  if("${${var}}" STREQUAL "")
    message(FATAL_ERROR "needed_check.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE dump ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed (${rc}): ${err}")
endif()

string(REGEX MATCHALL "NEEDED +[^\r\n]+" lines "${dump}")
if(NOT lines)
  message(FATAL_ERROR "no NEEDED library found in ${PROGRAM}: is it a dynamic ELF program?")
endif()
set(foreign "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^NEEDED +" "" lib "${line}")
  if(lib MATCHES "^(libc\\.so\\.[0-9]+|ld-linux.*)$")
    message(STATUS "needs ${lib}")
  else()
    list(APPEND foreign "${lib}")
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "${PROGRAM} needs more than the C library: ${foreign}")
endif()
