# Third-party code, all from Debian's packages: nothing is vendored.
# The Windows build uses only header-only libraries, zlib and Windows' own
# libraries; the header-only ones are reached through a folder of links so
# that the rest of /usr/include (glibc's headers) stays out of the MinGW build.

set(HDB_HEADER_ONLY_DIR ${CMAKE_BINARY_DIR}/third_party_include)
file(MAKE_DIRECTORY ${HDB_HEADER_ONLY_DIR})
foreach(dir nlohmann boost stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: run tools/setup.sh")
  endif()
  if(NOT EXISTS ${HDB_HEADER_ONLY_DIR}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${HDB_HEADER_ONLY_DIR}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(hdb_third_party_headers INTERFACE)
target_include_directories(hdb_third_party_headers SYSTEM INTERFACE ${HDB_HEADER_ONLY_DIR})
target_compile_definitions(hdb_third_party_headers INTERFACE BOOST_REGEX_STANDALONE)

# The programs carry zlib inside them: no zlib1.dll beside the .exe files.
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
if(NOT WIN32)
  find_package(OpenSSL REQUIRED COMPONENTS Crypto)
  find_package(CURL REQUIRED)
  find_package(Threads REQUIRED)
  # Picture files in the native build (Windows' own components in the other).
  find_package(PNG REQUIRED)
  find_package(JPEG REQUIRED)
  find_package(GIF REQUIRED)
  find_package(TIFF REQUIRED)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(WebP REQUIRED IMPORTED_TARGET libwebp libwebpdemux libwebpmux)
endif()

# GoogleTest is built from Debian's sources so both builds use the same one.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
if(NOT TARGET GTest::gtest_main)
  add_library(GTest::gtest_main ALIAS gtest_main)
  add_library(GTest::gmock ALIAS gmock)
endif()

if(HDB_BUILD_BENCHMARKS AND NOT WIN32)
  find_package(benchmark REQUIRED)
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
