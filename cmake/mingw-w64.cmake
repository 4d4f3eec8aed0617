# Cross-compiles the Windows program with mingw-w64. The posix thread flavour is named explicitly:
# the win32 flavour lacks std::thread and std::mutex, and may own the unsuffixed compiler names.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUARVEX_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUARVEX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUARVEX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUARVEX_MINGW_TRIPLE}-windres)

# Libraries and headers come from the cross sysroot only, never from the build machine's /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${QUARVEX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
