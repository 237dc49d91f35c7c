# The phone build's CMake branch without the NDK (scripts/android-check): Debian's arm64 cross
# compiler with ANDROID forced on, so CMakeLists.txt takes its Android branch and builds
# libmain.so. What only the NDK has is stood in for, and named in docs/android.md: bionic (glibc
# here), SDL's Android backend (Debian's arm64 SDL2, see android-check/CMakeLists.txt), jni.h (the
# JDK's), GLESv3 (Mesa's GLESv2, which holds the ES 3 entry points), liblog and libandroid (not
# linked).
include(${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake)
set(ANDROID ON)
set(QUORBEL_ANDROID_SYSTEM_LIBS "" CACHE STRING "" FORCE)
# A shared library that leaves a symbol undefined fails to link, as the NDK's toolchain has it.
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-Wl,--no-undefined")
