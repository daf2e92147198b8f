# Checks of the Windows build itself, beside the core's test programs.

# The Windows windows' own: the x87 unit at every message of ours. Real windows need a display:
# Wine's is a virtual X server of the test's own.
# Save Rows, Save Picture and Copy Picture in a real review window and the Live View, the PNG
# decoded by GDI+.
# The Publish window's fields, tick box and timer, with a broker of the test's own.
add_executable(win32ui_tests win32/ControlWordTest.cpp win32/SaveWindowsTest.cpp
  win32/PublishWindowTest.cpp support/X87TestMain.cpp)
target_include_directories(win32ui_tests PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(win32ui_tests PRIVATE quenlo_win32ui quenlo_core GTest::gtest GTest::gmock
  gdiplus ole32)
add_test(NAME win32.win32ui_tests
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/win32/on-own-display ${CMAKE_BINARY_DIR}/wine-prefix
    $<TARGET_FILE:win32ui_tests>)
set_tests_properties(win32.win32ui_tests PROPERTIES RUN_SERIAL ON TIMEOUT 900)

# The Win32 windows are held to their layer: their include tree has the session and what its
# headers need, and not the Qt windows.
set(win32ui_layering_probe ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
  -I${CMAKE_BINARY_DIR}/src/layers/win32ui ${CMAKE_CURRENT_SOURCE_DIR}/support/WindowsLayeringProbe.cpp)
add_test(NAME win32.layering.win32ui_an_include_of_the_qt_windows_does_not_build
  COMMAND ${win32ui_layering_probe} "-DFORBIDDEN=\"ui/MainUnit.h\"")
set_tests_properties(win32.layering.win32ui_an_include_of_the_qt_windows_does_not_build PROPERTIES
  PASS_REGULAR_EXPRESSION "ui/MainUnit.h: No such file")
add_test(NAME win32.layering.win32ui_the_session_and_the_rules_build COMMAND ${win32ui_layering_probe})

# The program and the simulated board start on Windows XP SP3: header versions and imports.
set(xp_exports ${CMAKE_CURRENT_SOURCE_DIR}/win32/xp-sp3-exports.txt)
add_test(NAME win32.xp_imports
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/check-xp-imports.sh ${xp_exports}
    $<TARGET_FILE:quenlo> $<TARGET_FILE:trivdrv>)
# ... and so does the MQTT client library, where the build has one (docs/publishing.md).
if(Mosquitto_FOUND)
  add_executable(mosquitto_xp_probe win32/MosquittoXpProbe.cpp)
  target_link_libraries(mosquitto_xp_probe PRIVATE quenlo_core quenlo_xp_runtime)
  add_test(NAME win32.xp_imports_with_mosquitto
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/check-xp-imports.sh ${xp_exports}
      $<TARGET_FILE:mosquitto_xp_probe>)
  add_test(NAME win32.p6_instructions_with_mosquitto
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/check-instructions.sh
      $<TARGET_FILE:mosquitto_xp_probe>)
endif()
# ... and the check refuses a program that imports a function of Vista's.
add_executable(vista_import_probe win32/VistaImportProbe.cpp)
add_test(NAME win32.xp_imports_refuses_vista
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/check-xp-imports.sh ${xp_exports}
    $<TARGET_FILE:vista_import_probe>)
set_tests_properties(win32.xp_imports_refuses_vista PROPERTIES
  PASS_REGULAR_EXPRESSION "KERNEL32.DLL[ \t]+GetTickCount64")
# Nothing but the P6 family's instructions in the program and the simulated board (no SSE2:
# Pentium III and Athlon XP PCs run Windows XP), but in runtime functions that ask cpuid first...
add_test(NAME win32.p6_instructions
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/check-instructions.sh
    $<TARGET_FILE:quenlo> $<TARGET_FILE:trivdrv>)
# ... and the check refuses each class a P6 lacks, by name: a probe built with the flag that brings
# the class in, and the classes no flag of ours brings, written out in assembly beside
# instructions a P6 has (which it must let through, also behind prefixes).
set(p6_refused ${CMAKE_CURRENT_SOURCE_DIR}/win32/refused.sh)
function(p6_probe name flags)
  add_executable(p6_probe_${name} win32/InstructionProbe.cpp)
  target_compile_options(p6_probe_${name} PRIVATE ${flags})
  add_test(NAME win32.p6_instructions_refuse_${name}
    COMMAND bash ${p6_refused} $<TARGET_FILE:p6_probe_${name}> ${ARGN})
endfunction()
p6_probe(sse2 "-march=pentium4;-mfpmath=sse" "_ScaledValue: mulsd")
p6_probe(bmi "-mbmi;-mbmi2" "_Masked: andn" "_Shifted: shlx")
p6_probe(avx "-mavx;-mfpmath=sse" "_ScaledValue: vmulsd")
# Padding between functions, tuned for a later processor: the assembler's long NOPs.
p6_probe(long_nops "-falign-functions=32;-Wa,-mtune=core2" "_Next: (data16 )?nop[wl]")
add_executable(p6_probe_classes win32/ClassesProbe.cpp)
add_test(NAME win32.p6_instructions_refuse_the_later_classes
  COMMAND bash ${p6_refused} $<TARGET_FILE:p6_probe_classes>
    "_Cet: endbr32" "_Bmi: andn" "_Bmi: bextr" "_Bmi: blsi" "_Bmi: blsmsk" "_Bmi: blsr"
    "_Bmi: bzhi" "_Bmi: mulx" "_Bmi: pdep" "_Bmi: pext" "_Bmi: rorx" "_Bmi: sarx" "_Bmi: shlx"
    "_Bmi: shrx" "_Adx: adcx" "_Adx: adox" "_Tsx: xbegin" "_Tsx: xtest" "_Tsx: xend"
    "_Tsx: xabort" "_Tsx: xacquire" "_Avx: vzeroupper" "_Avx: vaddpd %ymm" "_Avx512: kmovw"
    "_Avx512: vaddpd %zmm" "_LongNops: nopl" "_LongNops: nopw   \\(" "_LongNops: data16 nopw"
    "_Later: monitorx" "_Later: clzero" "_Later: wrpkru" "_Later: incsspd" "_Later: setssbsy"
    "_Later: tzmsk" "_Later: movdiri" "_Later: serialize" "_Later: ptwrite" "_Later: umwait"
    "_Later: rdpru")

# The arithmetic tables tell 53-bit precision from the 64 bits mingw-w64's start-up code leaves:
# left at 64, exactly the cases that round twice there fail, named one by one.
add_test(NAME win32.arithmetic_needs_53_bit_precision
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/needs-53-bits.sh
    ${CMAKE_SOURCE_DIR}/tests/win32/wine-run ${CMAKE_BINARY_DIR}/wine-prefix
    $<TARGET_FILE:arithmetic_tests>
    "1/2580.6 x 4095" "1/3226 x 4095" "1/5368.7 x 3001, after a tare" "1/6569.2 x 4093"
    "1/3.3 x -3693, below the tare" "1 then just over half an ulp" "in the other order"
    "channel values, then just over half an ulp")
set_tests_properties(win32.arithmetic_needs_53_bit_precision PROPERTIES TIMEOUT 600)

# The manifest, the version information and the icon are in quenlo.exe, and the icon is the one
# its source draws.
add_test(NAME win32.resources
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/win32/check-resources.py
    $<TARGET_FILE:quenlo> ${PROJECT_VERSION})
add_test(NAME win32.icon_matches_its_source
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/src/win32ui/res/draw-icon.py --check)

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
# no_board and second_instance are the Linux tests themselves, around the Windows library.
foreach(e2e no_board second_instance)
  add_test(NAME win32.e2e.${e2e} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${e2e}.sh)
endforeach()
set(win32_e2e configure acquire_stop report comma_separator folder_name live_view brief_hold
  review alarms save publish)
# Against a real Mosquitto, where the program has a client library to reach it with.
if(Mosquitto_FOUND)
  list(APPEND win32_e2e publish_broker publish_faults)
endif()
# What a virus scanner does to the log: holds it without sharing for 10 ms, once a second.
add_executable(hold_log win32/HoldLog.cpp)
foreach(e2e ${win32_e2e})
  add_test(NAME win32.e2e.${e2e} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/e2e/${e2e}.sh)
endforeach()
foreach(e2e no_board second_instance ${win32_e2e})
  set_tests_properties(win32.e2e.${e2e} PROPERTIES RUN_SERIAL ON TIMEOUT 900
    ENVIRONMENT "QUENLO=$<TARGET_FILE:quenlo>;E2E_LIB=${CMAKE_CURRENT_SOURCE_DIR}/win32/e2e/lib.sh;WINE_RUN=${CMAKE_SOURCE_DIR}/tests/win32/wine-run;WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix;ARTIFACTS=${CMAKE_BINARY_DIR}/e2e-artifacts;HOLD_LOG=$<TARGET_FILE:hold_log>")
endforeach()

# The whole-row-or-nothing rule on a real full disk, which only a mounted tmpfs gives under Wine.
add_executable(full_disk_probe win32/FullDiskProbe.cpp)
target_include_directories(full_disk_probe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(full_disk_probe PRIVATE quenlo_core GTest::gtest GTest::gtest_main)
add_test(NAME win32.full_disk
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/full-disk.sh
    ${CMAKE_SOURCE_DIR}/tests/win32/wine-run ${CMAKE_BINARY_DIR}/wine-prefix
    $<TARGET_FILE:full_disk_probe>)
set_tests_properties(win32.full_disk PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)


# The package as an operator gets it, then the operator's way through from the unpacked folder,
# with the simulator's trivdrv.dll copied beside quenlo.exe as its README says.
# Where the build has libmosquitto, the package has its notices too (packaging/Package.cmake).
set(package_notices "")
if(Mosquitto_FOUND)
  set(package_notices NOTICES.txt)
endif()
add_test(NAME win32.package
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/package.sh ${CMAKE_BINARY_DIR}
    ${CMAKE_SOURCE_DIR}/tests/win32/wine-run ${CMAKE_BINARY_DIR}/wine-prefix ${package_notices})
set_tests_properties(win32.package PROPERTIES FIXTURES_SETUP package RUN_SERIAL ON TIMEOUT 600)
add_test(NAME win32.e2e.from_package
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/win32/e2e/acquire_stop.sh)
set_tests_properties(win32.e2e.from_package PROPERTIES FIXTURES_REQUIRED package RUN_SERIAL ON
  TIMEOUT 900
  ENVIRONMENT "QUENLO=${CMAKE_BINARY_DIR}/package-tried/quenlo.exe;E2E_LIB=${CMAKE_CURRENT_SOURCE_DIR}/win32/e2e/lib.sh;WINE_RUN=${CMAKE_SOURCE_DIR}/tests/win32/wine-run;WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix;ARTIFACTS=${CMAKE_BINARY_DIR}/e2e-artifacts/from-package")
