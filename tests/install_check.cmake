# install_check.cmake - install a build into a scratch DESTDIR the way
# README says (`cmake --install ... --strip`) and check that the program, its
# manual page and the documentation land under the prefix, and that the
# installed program runs.
#
#   cmake -DBUILD_DIR=<build> -DSCRATCH=<dir> -DSOURCE_DIR=<source tree>
#         [-DCONFIG=<config>] -P install_check.cmake
#
# SCRATCH is removed and made anew. The prefix lies inside it too, so an
# install that ignored DESTDIR would still stay inside SCRATCH.

foreach(var BUILD_DIR SCRATCH SOURCE_DIR)
  if("${${var}}" STREQUAL "")
    message(FATAL_ERROR "install_check.cmake needs -D${var}=...")
  endif()
endforeach()

set(destdir "${SCRATCH}/destdir")
set(prefix "${SCRATCH}/prefix")
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

set(config_args "")
if(NOT "${CONFIG}" STREQUAL "")
  set(config_args --config "${CONFIG}")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${destdir}"
          "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}" --strip ${config_args}
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()
if(EXISTS "${prefix}")
  message(FATAL_ERROR "files were installed under ${prefix} itself: DESTDIR was not honoured")
endif()

set(root "${destdir}${prefix}")
set(program "${root}/bin/gen_xml")
set(man_page "${root}/share/man/man1/gen_xml.1")

# The program: present, executable, and the tool itself. Run without
# arguments it prints its usage line, naming itself as invoked, and exits 1.
if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
  message(FATAL_ERROR "not installed: ${program}\ncmake --install said:\n${out}")
endif()
execute_process(
  COMMAND "${program}"
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE usage
  ERROR_VARIABLE err)
set(expected "usage: ${program} output_receipt text_source [path_to_image]\n")
if(NOT "${rc}" STREQUAL "1" OR NOT "${usage}" STREQUAL "${expected}" OR NOT "${err}" STREQUAL "")
  message(FATAL_ERROR "the installed ${program} does not run as gen_xml:\n"
                      "status: ${rc}\nstdout: ${usage}\nstderr: ${err}")
endif()

# The manual page in man1, and the documentation where Debian keeps it
# (README's pictures below), each the same bytes as its
# source: Linux text keeps its LF line ends.
set(doc "${root}/share/doc/gen-xml")
foreach(pair
    "${man_page}=src/gen_xml.1"
    "${doc}/copyright=packaging/copyright"
    "${doc}/README.md=README.md"
    "${doc}/examples/shop.txt=examples/shop.txt"
    "${doc}/examples/logo.bmp=examples/logo.bmp"
    "${doc}/examples/make_logo.py=examples/make_logo.py")
  string(FIND "${pair}" "=" at REVERSE)
  string(SUBSTRING "${pair}" 0 ${at} installed)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${pair}" ${at} -1 source)
  if(NOT EXISTS "${installed}")
    message(FATAL_ERROR "not installed: ${installed}\ncmake --install said:\n${out}")
  endif()
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E compare_files "${installed}" "${SOURCE_DIR}/${source}"
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${installed} differs from ${source}")
  endif()
endforeach()

# Every picture the README shows, beside it where its link points.
file(READ "${SOURCE_DIR}/README.md" readme)
string(REGEX MATCHALL "[(\"]docs/[A-Za-z0-9_.-]+\\.(png|jpg|svg)" pictures "${readme}")
if(NOT pictures)
  message(FATAL_ERROR "README.md shows no picture: the check below would check nothing")
endif()
foreach(picture IN LISTS pictures)
  string(SUBSTRING "${picture}" 1 -1 picture)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E compare_files "${doc}/${picture}" "${SOURCE_DIR}/${picture}"
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "README.md shows ${picture}, which ${doc}/${picture} is not")
  endif()
endforeach()

# The designer's menu entry, in a build that carries the designer: it opens
# the installed page (the prefix's, not the build's), and the desktop's own
# checker, where it is installed, finds nothing wrong.
set(entry "${root}/share/applications/gen-xml-designer.desktop")
if(EXISTS "${root}/share/gen-xml/designer/index.html")
  if(NOT EXISTS "${entry}")
    message(FATAL_ERROR "the designer is installed, but not its menu entry ${entry}")
  endif()
  file(READ "${entry}" desktop)
  if(NOT desktop MATCHES "\nName=Receipt designer\n" OR
     NOT desktop MATCHES "\nExec=xdg-open \"${prefix}/share/gen-xml/designer/index.html\"\n")
    message(FATAL_ERROR "${entry} does not open ${prefix}/share/gen-xml/designer/index.html:\n${desktop}")
  endif()
  find_program(validate desktop-file-validate)
  if(validate)
    execute_process(COMMAND "${validate}" "${entry}" RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
    if(NOT rc EQUAL 0 OR NOT said STREQUAL "")
      message(FATAL_ERROR "desktop-file-validate ${entry}:\n${said}")
    endif()
  endif()
endif()

file(REMOVE_RECURSE "${SCRATCH}")
message(STATUS "installed and checked: ${program}, ${man_page}, ${doc}")
