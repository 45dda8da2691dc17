# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (package g++-mingw-w64-x86-64-posix).
# The posix flavour is the one whose libstdc++ has std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TRAYFACE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TRAYFACE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRAYFACE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TRAYFACE_MINGW_TRIPLET}-windres)

# Libraries and headers come from the mingw sysroot only; build tools from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${TRAYFACE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread are linked in, so an .exe runs (under Wine too) without
# the compiler's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Release executables as small as the code they run: sections that no code reaches are
# dropped, symbols stripped, and the sections aligned to whole pages in the file as in
# memory, so that a loader (Wine's too) can map them rather than read them into memory of
# its own.
# The program's own code is optimised for size as Qt's is: it runs a few microseconds a minute.
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG -ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG -ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT
    "-Wl,--gc-sections -s -Wl,--file-alignment=4096 -Wl,--section-alignment=4096")
