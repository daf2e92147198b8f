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
add_test(NAME win32.quenlo_no_driver_no_start
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/no-driver.sh
    ${CMAKE_SOURCE_DIR}/tests/win32/wine-run ${CMAKE_BINARY_DIR}/wine-prefix $<TARGET_FILE:quenlo>)
set_tests_properties(win32.quenlo_no_driver_no_start PROPERTIES TIMEOUT 600)

# The real quenlo.exe with the simulated trivdrv.dll in a private X server. Each stops and starts
# Wine's server for its own display, so they run one at a time and apart from the other tests.
# no_board is the Linux test itself, around the Windows library.
add_test(NAME win32.e2e.no_board COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/no_board.sh)
foreach(e2e configure acquire_stop report comma_separator)
  add_test(NAME win32.e2e.${e2e} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/e2e/${e2e}.sh)
endforeach()
foreach(e2e no_board configure acquire_stop report comma_separator)
  set_tests_properties(win32.e2e.${e2e} PROPERTIES RUN_SERIAL ON TIMEOUT 900
    ENVIRONMENT "QUENLO=$<TARGET_FILE:quenlo>;E2E_LIB=${CMAKE_CURRENT_SOURCE_DIR}/win32/e2e/lib.sh;WINE_RUN=${CMAKE_SOURCE_DIR}/tests/win32/wine-run;WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix;ARTIFACTS=${CMAKE_BINARY_DIR}/e2e-artifacts")
endforeach()

# The whole-row-or-nothing rule on a real full disk, which only a mounted tmpfs gives under Wine.
add_test(NAME win32.full_disk
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/full-disk.sh
    ${CMAKE_SOURCE_DIR}/tests/win32/wine-run ${CMAKE_BINARY_DIR}/wine-prefix
    $<TARGET_FILE:platform_tests>)
set_tests_properties(win32.full_disk PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)

