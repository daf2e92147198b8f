# The Windows package, made by CPack (`cpack` in build-win32/):
# build-win32/quenlo-VERSION-win32.zip, which an operator unpacks into a folder of its own.
#
#   quenlo.exe            the program
#   README.txt            the operator's guide: where the maker's trivdrv.dll goes, where the logs go
#   simulator/trivdrv.dll the simulated board, to try Quenlo without one
#   simulator/README.txt  what it is, and that its values are not measurements
#   NOTICES.txt           where the build has libmosquitto: its copyright and licences
#
# No trivdrv.dll lies beside quenlo.exe: the simulated values must never pass for measurements,
# so the operator puts the maker's DLL there (or, knowingly, the simulator's). The texts are in
# plain text with CR LF line ends, as Notepad on every Windows shows them.
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${CMAKE_BINARY_DIR}/package/README.txt
  @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_CURRENT_LIST_DIR}/simulator-README.txt.in
  ${CMAKE_BINARY_DIR}/package/simulator/README.txt @ONLY NEWLINE_STYLE CRLF)

# libmosquitto's copyright lines and the texts of its two licences, and those of the uthash
# header compiled into it, from the copyright file of Debian's package of the same version, whose
# source the Windows library is built from (scripts/windows.sh). That file writes a paragraph
# per licence, a blank line of one as " ." and every line of it indented by one space.
if(Mosquitto_FOUND)
  set(mosquitto_copyright_file /usr/share/doc/libmosquitto-dev/copyright)
  file(READ ${mosquitto_copyright_file} mosquitto_debian)
  # The text of the paragraph that begins with HEAD, unfolded, into VAR; fails the configure
  # where the file has no such paragraph.
  function(debian_paragraph var head)
    string(FIND "${mosquitto_debian}" "\n${head}\n" at)
    if(at LESS 0)
      message(FATAL_ERROR "${mosquitto_copyright_file} has no paragraph \"${head}\"")
    endif()
    string(LENGTH "\n${head}\n" skip)
    math(EXPR at "${at} + ${skip}")
    string(SUBSTRING "${mosquitto_debian}" ${at} -1 text)
    string(FIND "${text}" "\n\n" paragraph_end)
    if(paragraph_end GREATER_EQUAL 0)
      string(SUBSTRING "${text}" 0 ${paragraph_end} text)
    endif()
    string(REGEX REPLACE "\n \\.\n" "\n\n" text "${text}")
    string(REGEX REPLACE "\n \\.\n" "\n\n" text "${text}")
    string(REGEX REPLACE "\n " "\n" text "${text}")
    string(REGEX REPLACE "^ " "" text "${text}")
    string(REGEX REPLACE "\n+$" "" text "${text}")
    # CR LF inside the texts too: NEWLINE_STYLE turns only the template's own lines.
    string(REPLACE "\n" "\r\n" text "${text}")
    set(${var} "${text}" PARENT_SCOPE)
  endfunction()
  string(REGEX MATCH "\nFiles: \\*\nCopyright: [^\n]*" MOSQUITTO_COPYRIGHT "${mosquitto_debian}")
  string(REGEX REPLACE "^\nFiles: \\*\n" "" MOSQUITTO_COPYRIGHT "${MOSQUITTO_COPYRIGHT}")
  string(REGEX MATCH "\nFiles: deps/uthash.h\nCopyright: [^\n]*" UTHASH_COPYRIGHT "${mosquitto_debian}")
  string(REGEX REPLACE "^\nFiles: deps/uthash.h\n" "" UTHASH_COPYRIGHT "${UTHASH_COPYRIGHT}")
  if(MOSQUITTO_COPYRIGHT STREQUAL "" OR UTHASH_COPYRIGHT STREQUAL "")
    message(FATAL_ERROR "${mosquitto_copyright_file} has not the copyright lines expected")
  endif()
  debian_paragraph(MOSQUITTO_EDL "License: EDL-1.0")
  debian_paragraph(MOSQUITTO_EPL "License: EPL-2.0")
  debian_paragraph(UTHASH_LICENSE "License: BSD-1-clause")
  execute_process(COMMAND dpkg-query -W -f=\${Version} libmosquitto-dev
    OUTPUT_VARIABLE MOSQUITTO_VERSION)
  string(REGEX REPLACE "-[^-]*$" "" MOSQUITTO_VERSION "${MOSQUITTO_VERSION}")
  set(QUENLO_VERSION ${PROJECT_VERSION})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/NOTICES.txt.in ${CMAKE_BINARY_DIR}/package/NOTICES.txt
    @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_BINARY_DIR}/package/NOTICES.txt DESTINATION .)
endif()

install(TARGETS quenlo RUNTIME DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/package/README.txt DESTINATION .)
install(TARGETS trivdrv RUNTIME DESTINATION simulator)
install(FILES ${CMAKE_BINARY_DIR}/package/simulator/README.txt DESTINATION simulator)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quenlo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME quenlo-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
# Without the debugging information the build keeps for the tests.
set(CPACK_STRIP_FILES ON)
include(CPack)
