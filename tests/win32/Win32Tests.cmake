# Checks of the Windows build itself, beside the core's test programs.

# The program's binding imports the six functions from trivdrv.dll by name, as the board maker's
# DLL exports them; and without trivdrv.dll beside it a program does not start.
add_test(NAME win32.driver_imports
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/check-imports.sh $<TARGET_FILE:trivdrv_tests>)
add_test(NAME win32.no_driver_no_start
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/no-driver.sh
    ${CMAKE_SOURCE_DIR}/tests/win32/wine-run ${CMAKE_BINARY_DIR}/wine-prefix
    $<TARGET_FILE:trivdrv_tests>)
set_tests_properties(win32.no_driver_no_start PROPERTIES TIMEOUT 600)
