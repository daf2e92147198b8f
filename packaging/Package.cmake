# The Windows package, made by CPack (`cpack` in build-win32/):
# build-win32/quenlo-VERSION-win32.zip, which an operator unpacks into a folder of its own.
#
#   quenlo.exe            the program
#   README.txt            the operator's guide: where the maker's trivdrv.dll goes, where the logs go
#   simulator/trivdrv.dll the simulated board, to try Quenlo without one
#   simulator/README.txt  what it is, and that its values are not measurements
#
# No trivdrv.dll lies beside quenlo.exe: the simulated values must never pass for measurements,
# so the operator puts the maker's DLL there (or, knowingly, the simulator's). The texts are in
# plain text with CR LF line ends, as Notepad on every Windows shows them.
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in ${CMAKE_BINARY_DIR}/package/README.txt
  @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_CURRENT_LIST_DIR}/simulator-README.txt.in
  ${CMAKE_BINARY_DIR}/package/simulator/README.txt @ONLY NEWLINE_STYLE CRLF)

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
