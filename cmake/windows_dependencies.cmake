# What the Windows build takes from elsewhere, as targets of the names the
# Linux build finds through pkg-config and CMake packages:
# - Brotli: Debian ships no Windows build of it, so its Debian source package
#   is fetched (apt, into the build tree) and compiled with the cross compiler;
# - nlohmann JSON: header-only, Debian's headers;
# - GoogleTest: the sources that libgtest-dev installs in /usr/src/googletest.

# Every program is self-contained: the C++ runtime, libgcc and winpthreads
# are linked in, so it imports only DLLs that Windows itself ships.
add_link_options(-static)
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00 WINVER=0x0A00)

# --- Brotli ---------------------------------------------------------------
set(BROTLI_SOURCE_DIR "" CACHE PATH "Unpacked Brotli source (fetched from Debian when empty)")
if(NOT BROTLI_SOURCE_DIR)
  set(fetch_dir ${CMAKE_BINARY_DIR}/_deps/brotli)
  if(NOT EXISTS ${fetch_dir}/src/brotli/c/include/brotli/decode.h)
    message(STATUS "Fetching Brotli's Debian source package")
    execute_process(
      COMMAND ${CMAKE_SOURCE_DIR}/tools/windows/fetch_debian_source.sh brotli ${fetch_dir}
      RESULT_VARIABLE fetch_result
      OUTPUT_QUIET)
    if(NOT fetch_result EQUAL 0)
      message(FATAL_ERROR "Could not fetch Brotli's source package (tools/windows/fetch_debian_source.sh)")
    endif()
  endif()
  set(BROTLI_SOURCE_DIR ${fetch_dir}/src/brotli CACHE PATH "" FORCE)
endif()
file(GLOB brotli_common_sources ${BROTLI_SOURCE_DIR}/c/common/*.c)
file(GLOB brotli_dec_sources ${BROTLI_SOURCE_DIR}/c/dec/*.c)
file(GLOB brotli_enc_sources ${BROTLI_SOURCE_DIR}/c/enc/*.c)
add_library(brotli_windows STATIC ${brotli_common_sources} ${brotli_dec_sources} ${brotli_enc_sources})
target_include_directories(brotli_windows SYSTEM PUBLIC ${BROTLI_SOURCE_DIR}/c/include)
set_target_properties(brotli_windows PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE OFF)
add_library(PkgConfig::BROTLI ALIAS brotli_windows)

# --- nlohmann JSON ----------------------------------------------------------
# Only the library's own folder goes on the include path, never /usr/include.
find_path(NLOHMANN_JSON_HEADER nlohmann/json.hpp PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT NLOHMANN_JSON_HEADER)
  message(FATAL_ERROR "nlohmann/json.hpp not found (Debian package nlohmann-json3-dev)")
endif()
set(json_include ${CMAKE_BINARY_DIR}/_deps/json_include)
file(MAKE_DIRECTORY ${json_include})
file(CREATE_LINK ${NLOHMANN_JSON_HEADER}/nlohmann ${json_include}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${json_include})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# --- GoogleTest -------------------------------------------------------------
set(GOOGLETEST_SOURCE_DIR /usr/src/googletest/googletest CACHE PATH "GoogleTest sources (libgtest-dev)")
if(NOT EXISTS ${GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${GOOGLETEST_SOURCE_DIR} (Debian package libgtest-dev)")
endif()
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
if(NOT TARGET GTest::gtest_main)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

find_package(Threads REQUIRED)
