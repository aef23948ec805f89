# Cross build for 64-bit Windows with Debian's mingw-w64 compilers. Always the
# *-posix variants: the win32-threads ones have no std::thread.
# Static OpenSSL and Qt come from scripts/windows-deps.sh; pass their prefixes
# in CMAKE_PREFIX_PATH. Tests run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZELBO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZELBO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZELBO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZELBO_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${ZELBO_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${ZELBO_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries, headers and packages only from the mingw sysroot and the
# prefixes in CMAKE_PREFIX_PATH (the static OpenSSL and Qt), never the host's;
# programs (moc, uic, rcc) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZELBO_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR wine CACHE STRING "Runs the Windows test programs")
