# Shared helpers for declaring the project's targets.

# The tests' scratch folder <build>/testtmp as Windows programs see it:
# tools/wine-session gives every session the drive T: for the build folder,
# so the path is the same short plain one wherever the checkout lies.
set(SF_TEST_TMP_WINDOWS "T:/testtmp")

# sf_warnings(target): the project's warning set.
function(sf_warnings target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${SF_WARNINGS}>)
endfunction()

# sf_add_test(name SOURCES ... LIBS ... [ABI | ABI_TESTS test ...] [PROPERTIES ...]):
# a GoogleTest executable run under Wine; PROPERTIES are added to every test
# found in it. Test executables are kept out of the program folder; they find
# it through the SF_DIST_DIR compile definition (a Windows path under Wine's
# Z: drive).
#
# The CTest label "abi" names the tests whose code meets a binary interface:
# exported functions and their calling conventions, records and file
# formats, sizes, offsets and the rules on them; it also holds at least one
# test of every program that loads one of our DLLs or starts the program.
# ABI gives it to every test of the executable, ABI_TESTS to the named ones.
# Where the 32-bit program runs natively its whole suite runs and the 64-bit
# twin runs only "abi" (the twin is there for word size); where the 32-bit
# program runs under the emulator it runs "abi" and the twin runs everything
# (tools/test), so that every test runs on every host in one build or the other.
function(sf_add_test name)
  cmake_parse_arguments(T "ABI" "" "SOURCES;LIBS;PROPERTIES;ABI_TESTS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  sf_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    SF_DIST_DIR="Z:${SF_DIST_DIR}"
    SF_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}"
    SF_TEST_TMP="${SF_TEST_TMP_WINDOWS}")
  set(labels "")
  if(T_ABI)
    set(labels LABELS abi)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 600 ${labels} ${T_PROPERTIES})
  if(T_ABI_TESTS)
    sf_abi_tests(${T_ABI_TESTS})
  endif()
endfunction()

# sf_abi_tests(test ...): gives the named tests, found by GoogleTest or added
# by add_test, the label "abi" (see sf_add_test). A name that no test has
# stops CTest with an error, so a renamed test cannot drop out unseen.
function(sf_abi_tests)
  get_property(count DIRECTORY PROPERTY SF_ABI_LABEL_SCRIPTS)
  if(NOT count)
    set(count 0)
  endif()
  math(EXPR count "${count} + 1")
  set_property(DIRECTORY PROPERTY SF_ABI_LABEL_SCRIPTS ${count})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/abi-labels-${count}.cmake)
  set(text "")
  foreach(test ${ARGN})
    string(APPEND text "set_tests_properties(\"${test}\" PROPERTIES LABELS abi)\n")
  endforeach()
  file(WRITE ${script} "${text}")
  # Read after the tests that GoogleTest found exist.
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# sf_def_exports(target DEF): exports of a DLL from a .def file that names
# __stdcall functions in their decorated form (NAME@argbytes, optionally
# followed by "@ordinal" and NONAME). On 32-bit Windows the DLL exports the
# undecorated names and its import library maps the decorated symbols that
# callers reference onto them; on 64-bit Windows there is no decoration.
function(sf_def_exports target def)
  get_filename_component(def ${def} ABSOLUTE)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
    target_sources(${target} PRIVATE ${def})
    target_link_options(${target} PRIVATE -Wl,--kill-at)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${SF_MINGW_TRIPLE}-dlltool --kill-at -d ${def} -D $<TARGET_FILE_NAME:${target}>
              -l $<TARGET_LINKER_FILE:${target}>
      VERBATIM)
  else()
    file(READ ${def} text)
    string(REGEX REPLACE "([A-Za-z0-9_])@[0-9]+" "\\1" text "${text}")
    set(plain ${CMAKE_CURRENT_BINARY_DIR}/${target}-exports.def)
    file(WRITE ${plain} "${text}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
    target_sources(${target} PRIVATE ${plain})
  endif()
endfunction()

# Precompiled headers: the Windows, standard library and (for the tests)
# GoogleTest headers that nearly every source includes are parsed once per
# build instead of once per source. Two headers serve the whole tree: one for
# the product's C++ targets and one for the test programs; every C++ target
# of ours reuses one of them (the compile options are the same throughout).
set(SF_PCH_PRODUCT_HEADERS
  <windows.h> <shellapi.h> <commctrl.h>
  <algorithm> <atomic> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <functional> <map>
  <memory> <mutex> <optional> <string> <thread> <vector>)
set(SF_PCH_TEST_HEADERS ${SF_PCH_PRODUCT_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

function(sf_precompiled_header_targets)
  set(anchor ${CMAKE_BINARY_DIR}/pch-anchor.cpp)
  file(WRITE ${anchor} "// Compiles the shared precompiled header.\n")
  add_library(sf_pch_product OBJECT ${anchor})
  target_precompile_headers(sf_pch_product PRIVATE ${SF_PCH_PRODUCT_HEADERS})
  add_library(sf_pch_tests OBJECT ${anchor})
  target_link_libraries(sf_pch_tests PRIVATE GTest::gmock GTest::gtest)
  target_precompile_headers(sf_pch_tests PRIVATE ${SF_PCH_TEST_HEADERS})
endfunction()

# Gives every C++ target below DIR (recursively) one of the shared headers:
# the test programs' header to targets that link GoogleTest, the product's
# to the rest. GoogleTest's own targets are left as they are.
function(sf_use_precompiled_headers dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR t MATCHES "^(sf_pch_product|sf_pch_tests)$")
      continue()
    endif()
    # A target that reuses a header needs one for each of its languages, and
    # these are C++ only: the few targets with C sources compile as before.
    get_target_property(sources ${t} SOURCES)
    set(cxx_sources ${sources})
    list(FILTER cxx_sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    list(FILTER sources INCLUDE REGEX "\\.c$")
    if(NOT cxx_sources OR sources)
      continue()
    endif()
    get_target_property(links ${t} LINK_LIBRARIES)
    if(links MATCHES "GTest::")
      target_precompile_headers(${t} REUSE_FROM sf_pch_tests)
    else()
      target_precompile_headers(${t} REUSE_FROM sf_pch_product)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    if(NOT sub MATCHES "googletest")
      sf_use_precompiled_headers(${sub})
    endif()
  endforeach()
endfunction()
