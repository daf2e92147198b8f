# Cross build for 32-bit Windows with Debian's mingw-w64 (the posix threading variant, which
# std::thread and friends need), linked statically so that no compiler DLL has to ship.
#   cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_DLLTOOL i686-w64-mingw32-dlltool)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# The P6 family (Pentium Pro, II and III, Athlon and later) and nothing newer: the PCs that hold
# boards like the DQ-7300 are often a Pentium III or an Athlon XP, which have no SSE2, so doubles
# are computed by the x87 unit. The program sets its precision control to 53 bits, where it
# rounds as SSE2 does (src/platform/FloatingPoint.h); tests/win32/check-instructions.sh checks
# that no newer instruction got in.
set(CMAKE_C_FLAGS_INIT "-march=pentiumpro -mfpmath=387")
set(CMAKE_CXX_FLAGS_INIT "-march=pentiumpro -mfpmath=387")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
