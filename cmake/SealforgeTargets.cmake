# Shared helpers for declaring the project's targets.

# sf_warnings(target): the project's warning set.
function(sf_warnings target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${SF_WARNINGS}>)
endfunction()

# sf_add_test(name SOURCES ... LIBS ... [PROPERTIES ...]): a GoogleTest executable
# run under Wine; PROPERTIES are added to every test found in it.
# Test executables are kept out of the program folder; they find it through
# the SF_DIST_DIR compile definition (a Windows path under Wine's Z: drive).
function(sf_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  sf_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    SF_DIST_DIR="Z:${SF_DIST_DIR}"
    SF_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}"
    SF_TEST_TMP="Z:${CMAKE_BINARY_DIR}/testtmp")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 600 ${T_PROPERTIES})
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
