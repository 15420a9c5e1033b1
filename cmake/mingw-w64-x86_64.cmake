# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads,
# so std::thread and std::mutex work) and runs the results under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VMS_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VMS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VMS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VMS_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VMS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The .exe files carry their C and C++ runtimes: no DLL beyond the system's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

find_program(VMS_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT VMS_WINE64)
    find_program(VMS_WINE64 NAMES wine64 wine)
endif()
if(VMS_WINE64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VMS_WINE64})
endif()

find_program(VMS_CCACHE ccache)
if(VMS_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER ${VMS_CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${VMS_CCACHE})
endif()
