# The Windows package, made by CPack (`cpack` in build-win32/):
# build-win32/quenlo-VERSION-win32.zip, which an operator unpacks into a folder of its own.
#
#   quenlo.exe            the program
#   README.txt            the operator's guide: where the maker's trivdrv.dll goes, where the logs go
#   simulator/trivdrv.dll the simulated board, to try Quenlo without one
#   simulator/README.txt  what it is, and that its values are not measurements
#   NOTICES.txt           where the build has Paho's MQTT client: its copyright and licence
#
# No trivdrv.dll lies beside quenlo.exe: the simulated values must never pass for measurements,
# so the operator puts the maker's DLL there (or, knowingly, the simulator's). The texts are in
# plain text with CR LF line ends, as Notepad on every Windows shows them.
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${CMAKE_BINARY_DIR}/package/README.txt
  @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_CURRENT_LIST_DIR}/simulator-README.txt.in
  ${CMAKE_BINARY_DIR}/package/simulator/README.txt @ONLY NEWLINE_STYLE CRLF)

# Paho's copyright lines and the text of its licence, from the copyright file of Debian's package
# of the same version, whose source the Windows library is built from (scripts/windows.sh). That
# file writes a blank line of a licence as " ." and indents every line by one space.
if(Paho_FOUND)
  set(paho_copyright_file /usr/share/doc/libpaho-mqtt-dev/copyright)
  file(READ ${paho_copyright_file} paho_debian)
  string(REGEX MATCH "Files: \\*\nCopyright: [^\n]*(\n  [^\n]*)*" PAHO_COPYRIGHT "${paho_debian}")
  string(REGEX REPLACE "^Files: \\*\n" "" PAHO_COPYRIGHT "${PAHO_COPYRIGHT}")
  string(FIND "${paho_debian}" "\nLicense: EPL-2.0\n Eclipse Public License" license_at)
  if(PAHO_COPYRIGHT STREQUAL "" OR license_at LESS 0)
    message(FATAL_ERROR "${paho_copyright_file} has not the copyright and licence text expected")
  endif()
  math(EXPR license_at "${license_at} + 19")
  string(SUBSTRING "${paho_debian}" ${license_at} -1 PAHO_LICENSE)
  string(REGEX REPLACE "\n \\.\n" "\n\n" PAHO_LICENSE "${PAHO_LICENSE}")
  string(REGEX REPLACE "\n \\.\n" "\n\n" PAHO_LICENSE "${PAHO_LICENSE}")
  string(REGEX REPLACE "\n " "\n" PAHO_LICENSE "${PAHO_LICENSE}")
  string(REGEX REPLACE "^ " "" PAHO_LICENSE "${PAHO_LICENSE}")
  execute_process(COMMAND dpkg-query -W -f=\${Version} libpaho-mqtt-dev
    OUTPUT_VARIABLE PAHO_VERSION)
  string(REGEX REPLACE "-[^-]*$" "" PAHO_VERSION "${PAHO_VERSION}")
  # CR LF inside the texts too: NEWLINE_STYLE turns only the template's own lines.
  string(REPLACE "\n" "\r\n" PAHO_COPYRIGHT "${PAHO_COPYRIGHT}")
  string(REPLACE "\n" "\r\n" PAHO_LICENSE "${PAHO_LICENSE}")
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
