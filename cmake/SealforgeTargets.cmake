# Shared helpers for declaring the project's targets.

# sf_warnings(target): the project's warning set.
function(sf_warnings target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${SF_WARNINGS}>)
endfunction()

# sf_add_test(name SOURCES ... LIBS ...): a GoogleTest executable run under Wine.
# Test executables are kept out of the program folder; they find it through
# the SF_DIST_DIR compile definition (a Windows path under Wine's Z: drive).
function(sf_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  sf_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    SF_DIST_DIR="Z:${SF_DIST_DIR}"
    SF_SOURCE_DIR="Z:${CMAKE_SOURCE_DIR}"
    SF_TEST_TMP="Z:${CMAKE_BINARY_DIR}/testtmp")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 600)
endfunction()
