# Asks one test program for its tests outside CTest, the way CTest would before
# a run, so that tools/test can ask every program side by side; CTest then
# finds each list made and asks no program again.
#   cmake -DINCLUDE_FILE=<build>/tests/.../<program>[1]_include.cmake -P tools/list-tests.cmake
# The include file writes the program's list when the program is newer than
# it, then reads the list in; reading it is CTest's part, so its commands do
# nothing here.
function(add_test)
endfunction()
function(set_tests_properties)
endfunction()
# GoogleTest's listing module runs a listing of its own when it sees a script
# run; here it is included only for its function.
unset(CMAKE_SCRIPT_MODE_FILE)
include("${INCLUDE_FILE}")
