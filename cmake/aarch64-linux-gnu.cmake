# Cross build for 64-bit Arm with Debian's cross compiler and multiarch
# libraries (libssl-dev:arm64, libgtest-dev:arm64); tests run under qemu.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The arm64 dynamic loader and libraries are installed beside the host's, so
# qemu finds them without a separate root.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
# Libraries and packages only for the target architecture; programs from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# Keep the host's own libraries out of reach: FindOpenSSL would take them.
set(CMAKE_IGNORE_PATH /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu
                      /lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
