# Project-wide build rules: warnings, platform flags, and the helpers that
# every library and test folder uses.

option(HDB_BUILD_BENCHMARKS "Build the benchmark programs" OFF)
set(HDB_WINDOWS_BUILD_DIR "" CACHE PATH
    "Windows build whose tests the native build also runs under Wine")

if(WIN32)
  set(HDB_PLATFORM win32)
else()
  set(HDB_PLATFORM linux)
endif()

add_library(hdb_options INTERFACE)
target_compile_options(hdb_options INTERFACE -Wall -Wextra -Wpedantic -Werror)
# GCC 12 reports impossible overlaps inside std::string's own copies when
# strings are joined with + at -O2 (GCC bug 105329); the warning says nothing
# about our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(hdb_options INTERFACE -Wno-restrict)
endif()
if(WIN32)
  target_compile_definitions(hdb_options INTERFACE
      UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)
  # Programs run on machines without the MinGW runtime DLLs.
  target_link_options(hdb_options INTERFACE -static -static-libgcc -static-libstdc++)
endif()

# Native path of a file in the build or source tree, as the test program
# sees it: Wine maps the Linux root to drive Z:.
function(hdb_native_path out path)
  if(WIN32)
    set(${out} "Z:${path}" PARENT_SCOPE)
  else()
    set(${out} "${path}" PARENT_SCOPE)
  endif()
endfunction()

hdb_native_path(HDB_NATIVE_SOURCE_DIR ${CMAKE_SOURCE_DIR})
hdb_native_path(HDB_NATIVE_BINARY_DIR ${CMAKE_BINARY_DIR})

# hdb_add_library(name SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A static library whose public headers live in its inc/ folder.
function(hdb_add_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/inc)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/inc)
  endif()
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE hdb_options ${A_PRIVATE_DEPS})
endfunction()

# hdb_add_test(name SOURCES ... [DEPS ...] [WINDOWS_ONLY] [LINUX_ONLY] [DESKTOP]
#              [LAUNCHER command ...])
# A GoogleTest program. The native build registers it as linux.<name>; when a
# Windows build directory is known it also registers win32.<name>, the same
# program of that build run under Wine. DESKTOP tests share the one virtual
# display (real windows, focus, pointer), so they run one at a time. A
# LAUNCHER runs the program (natively or under Wine) as its own command's
# last arguments, for tests that need a peer running beside them.
function(hdb_add_test name)
  cmake_parse_arguments(A "WINDOWS_ONLY;LINUX_ONLY;DESKTOP" "" "SOURCES;DEPS;LAUNCHER" ${ARGN})
  set(build_here ON)
  if((A_WINDOWS_ONLY AND NOT WIN32) OR (A_LINUX_ONLY AND WIN32))
    set(build_here OFF)
  endif()
  if(build_here)
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE hdb_options ${A_DEPS} GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        HDB_TEST_SOURCE_DIR="${HDB_NATIVE_SOURCE_DIR}"
        HDB_TEST_BINARY_DIR="${HDB_NATIVE_BINARY_DIR}")
    add_test(NAME ${HDB_PLATFORM}.${name} COMMAND ${A_LAUNCHER} $<TARGET_FILE:${name}>)
    set_tests_properties(${HDB_PLATFORM}.${name} PROPERTIES LABELS ${HDB_PLATFORM})
  endif()
  if(NOT WIN32 AND NOT A_LINUX_ONLY AND HDB_WINDOWS_BUILD_DIR)
    hdb_add_windows_test(${name} ${A_DESKTOP} LAUNCHER ${A_LAUNCHER}
        COMMAND ${HDB_WINDOWS_BUILD_DIR}/bin/${name}.exe)
  endif()
endfunction()

# hdb_add_windows_test(name desktop [LAUNCHER command ...] COMMAND program args...)
# Registers, in the native build, a program of the Windows build run under Wine.
function(hdb_add_windows_test name desktop)
  cmake_parse_arguments(A "" "" "COMMAND;LAUNCHER" ${ARGN})
  add_test(NAME win32.${name}
      COMMAND ${A_LAUNCHER} ${CMAKE_SOURCE_DIR}/tools/wine-run.sh --buffered ${A_COMMAND})
  set_tests_properties(win32.${name} PROPERTIES LABELS win32
      ENVIRONMENT "HDB_WINE_STATE=${HDB_WINDOWS_BUILD_DIR}/wine")
  if(desktop)
    set_tests_properties(win32.${name} PROPERTIES RESOURCE_LOCK desktop)
  endif()
endfunction()
