# Eclipse Paho's synchronous MQTT C client, plain TCP (paho-mqtt3c), as one imported target,
# Paho::client, on both builds:
#   Linux    Debian's libpaho-mqtt-dev, the shared library.
#   Windows  a static library built for Windows XP (docs/publishing.md), installed under
#            PAHO_WIN32_PREFIX (by default build-win32-paho/prefix of this checkout); nothing
#            from the toolchain's own folders. Not found, the build goes without publishing.
if(WIN32)
  set(PAHO_WIN32_PREFIX "${CMAKE_SOURCE_DIR}/build-win32-paho/prefix" CACHE PATH
    "Where Paho's MQTT C client built for Windows XP is installed")
  find_path(Paho_INCLUDE_DIR MQTTClient.h PATHS ${PAHO_WIN32_PREFIX}/include
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  find_library(Paho_LIBRARY NAMES paho-mqtt3c-static paho-mqtt3c
    PATHS ${PAHO_WIN32_PREFIX}/lib NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
else()
  find_path(Paho_INCLUDE_DIR MQTTClient.h)
  find_library(Paho_LIBRARY NAMES paho-mqtt3c)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Paho REQUIRED_VARS Paho_LIBRARY Paho_INCLUDE_DIR)
if(Paho_FOUND AND NOT TARGET Paho::client)
  add_library(Paho::client UNKNOWN IMPORTED)
  set_target_properties(Paho::client PROPERTIES IMPORTED_LOCATION ${Paho_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${Paho_INCLUDE_DIR})
  if(WIN32)
    # The static library's own imports: Winsock, and the RPC runtime for a UUID.
    set_target_properties(Paho::client PROPERTIES INTERFACE_LINK_LIBRARIES "ws2_32;rpcrt4")
  endif()
endif()
