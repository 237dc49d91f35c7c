# Cross-building for 64-bit ARM Linux with Debian's cross compiler and the arm64 multiarch -dev
# packages (headers in /usr/include, libraries in /usr/lib/aarch64-linux-gnu). scripts/cross-arm64
# uses it; the tests run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# pkg-config's cross wrapper reads only the arm64 .pc files.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config)
# The test list (gtest_discover_tests) is read by running the arm64 test binary.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
