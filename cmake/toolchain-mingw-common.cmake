# Shared part of the mingw-w64 toolchain files (posix thread model, so that
# std::thread and std::mutex work). SF_MINGW_TRIPLE names the target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER   ${SF_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SF_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${SF_MINGW_TRIPLE}-windres)
set(CMAKE_AR           ${SF_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB       ${SF_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${SF_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Test executables run through Wine; tools/wine-session prepares prefix and display.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-exec)
