# Cross build for 64-bit Windows with Debian's MinGW-w64 (package
# g++-mingw-w64-x86-64-posix). The posix thread model is the one whose
# libstdc++ has std::thread and friends; everything is linked statically so
# that the .exe files run on a bare Windows (or Wine) without DLLs beside them.
#
#   cmake -S . -B build-mingw --toolchain cmake/toolchain-mingw64.cmake \
#         -DVSK_BUILD_UI=OFF -DVSK_BUILD_BENCHMARKS=OFF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VSK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VSK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VSK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VSK_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VSK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CXX_STANDARD 20)
# No link time stamp in the .exe files: two builds of one source give the same
# bytes (scripts/release.sh).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")

# Lets ctest (and gtest's own helpers) start the .exe files here.
find_program(VSK_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(VSK_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VSK_WINE})
endif()
