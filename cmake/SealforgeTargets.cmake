# Shared helpers for declaring the project's targets.

# The tests' scratch folder <build>/testtmp as Windows programs see it:
# tools/wine-session gives every session the drive W: for the build folder,
# so the path is the same short plain one wherever the checkout lies.
set(SF_TEST_TMP_WINDOWS "W:/testtmp")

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
  # Test code need not be fast: optimising it less makes it cheaper to compile.
  target_compile_options(${name} PRIVATE -O1)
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
    sf_abi_tests(${name} ${T_ABI_TESTS})
  endif()
  # A program without "abi" tests is needed only where the build's whole
  # suite runs: it is built by the target whole_suite_tests (tools/build
  # builds it too, unless SF_ABI_TESTS_ONLY=1), not by "all".
  if(NOT T_ABI AND NOT T_ABI_TESTS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    if(NOT TARGET whole_suite_tests)
      add_custom_target(whole_suite_tests)
    endif()
    add_dependencies(whole_suite_tests ${name})
  endif()
endfunction()

# sf_abi_tests(target test ...): gives the named tests that GoogleTest found
# in the target the label "abi" (see sf_add_test). A name the target has no
# test of stops CTest with an error, so a renamed test cannot drop out unseen.
function(sf_abi_tests target)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}-abi-labels.cmake)
  # ${target}_TESTS is the list GoogleTest's discovery leaves in CTest's scope.
  file(WRITE ${script}
    "foreach(test IN ITEMS ${ARGN})\n"
    "  list(FIND ${target}_TESTS \"\${test}\" found)\n"
    "  if(found EQUAL -1)\n"
    "    message(FATAL_ERROR \"The abi label names \${test}, which ${target} does not have.\")\n"
    "  endif()\n"
    "endforeach()\n"
    "set_tests_properties(${ARGN} PROPERTIES LABELS abi)\n")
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

# Checks that the screenshots a fixture test kept in <build>/screenshots are
# PNGs of the given sizes, read by ImageMagick's identify where it is installed.
#   sf_add_screenshot_check(<name> <fixture> <file> <width> <height> [<file> <width> <height>...])
function(sf_add_screenshot_check name fixture)
  find_program(SF_IDENTIFY identify)
  if(NOT SF_IDENTIFY)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/tools/check-png-sizes.sh ${SF_IDENTIFY}
    ${CMAKE_BINARY_DIR}/screenshots ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${fixture})
endfunction()
