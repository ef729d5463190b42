# crlf.cmake - copy a text file with CR LF line ends, for the Windows ZIP:
# Notepad before Windows 10 shows a file with LF line ends as one long line.
#
#   cmake -DINPUT=<text file> -DOUTPUT=<copy> -P crlf.cmake
#
# Line ends that already are CR LF stay as they are; no other byte changes.

foreach(var INPUT OUTPUT)
  if("${${var}}" STREQUAL "")
    message(FATAL_ERROR "crlf.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
