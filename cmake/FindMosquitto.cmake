# libmosquitto, Mosquitto's MQTT client library, as one imported target, Mosquitto::client, on
# both builds:
#   Linux    Debian's libmosquitto-dev, the shared library.
#   Windows  a static library built for Windows XP (docs/publishing.md), installed under
#            MOSQUITTO_WIN32_PREFIX (by default build-win32-mosquitto/prefix of this checkout);
#            nothing from the toolchain's own folders. Not found, the build goes without
#            publishing.
if(WIN32)
  set(MOSQUITTO_WIN32_PREFIX "${CMAKE_SOURCE_DIR}/build-win32-mosquitto/prefix" CACHE PATH
    "Where libmosquitto built for Windows XP is installed")
  find_path(Mosquitto_INCLUDE_DIR mosquitto.h PATHS ${MOSQUITTO_WIN32_PREFIX}/include
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_library(Mosquitto_LIBRARY NAMES mosquitto_static
    PATHS ${MOSQUITTO_WIN32_PREFIX}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
else()
  find_path(Mosquitto_INCLUDE_DIR mosquitto.h)
  find_library(Mosquitto_LIBRARY NAMES mosquitto)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Mosquitto REQUIRED_VARS Mosquitto_LIBRARY Mosquitto_INCLUDE_DIR)
if(Mosquitto_FOUND AND NOT TARGET Mosquitto::client)
  add_library(Mosquitto::client UNKNOWN IMPORTED)
  set_target_properties(Mosquitto::client PROPERTIES IMPORTED_LOCATION ${Mosquitto_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${Mosquitto_INCLUDE_DIR})
  if(WIN32)
    # The static library: its header declares no DLL imports then. Its own imports: Winsock, and
    # advapi32 for its random numbers (CryptGenRandom) and a file's access list.
    set_target_properties(Mosquitto::client PROPERTIES
      INTERFACE_COMPILE_DEFINITIONS LIBMOSQUITTO_STATIC
      INTERFACE_LINK_LIBRARIES "ws2_32;advapi32")
  endif()
endif()
