# The phone build's libraries, built from their sources inside the same CMake run (Debian has no
# Android builds of them): SDL2 and SDL2_mixer as the shared libraries SDL's activity loads,
# Bullet, FreeType and SQLite's amalgamation as static ones, and the header-only libraries from
# one include folder. Every path is a setting, by default under QUORBEL_ANDROID_SOURCES as
# scripts/android-sources lays it out. Defines the targets and variables the rest of
# CMakeLists.txt uses on the desktop too.
set(QUORBEL_ANDROID_SOURCES "${PROJECT_SOURCE_DIR}/build/android-sources" CACHE PATH
    "Folder of the phone build's dependency sources (scripts/android-sources makes it)")
set(QUORBEL_SDL2_SOURCE "${QUORBEL_ANDROID_SOURCES}/SDL2" CACHE PATH "SDL2's source tree")
set(QUORBEL_SDL2_MIXER_SOURCE "${QUORBEL_ANDROID_SOURCES}/SDL2_mixer" CACHE PATH "SDL2_mixer's source tree")
set(QUORBEL_BULLET_SOURCE "${QUORBEL_ANDROID_SOURCES}/bullet" CACHE PATH "Bullet's source tree")
set(QUORBEL_FREETYPE_SOURCE "${QUORBEL_ANDROID_SOURCES}/freetype" CACHE PATH "FreeType's source tree")
set(QUORBEL_SQLITE_SOURCE "${QUORBEL_ANDROID_SOURCES}/sqlite" CACHE PATH "Folder of SQLite's amalgamation (sqlite3.c, sqlite3.h)")
set(QUORBEL_HEADERS_SOURCE "${QUORBEL_ANDROID_SOURCES}/include" CACHE PATH
    "Folder holding nlohmann/, glm/, tweeny/ and stb/ (the header-only libraries)")
# The system libraries of the NDK the game links; the arm64 check (cmake/android-check/) empties it.
set(QUORBEL_ANDROID_SYSTEM_LIBS log android CACHE STRING "NDK system libraries linked into libmain.so")

# Everything ends up in the shared libmain.so.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

function(quorbel_require_source setting file)
  if(NOT EXISTS "${${setting}}/${file}")
    message(FATAL_ERROR "The phone build needs ${${setting}}/${file}: set ${setting} (or "
                        "QUORBEL_ANDROID_SOURCES), or run scripts/android-sources (docs/android.md)")
  endif()
endfunction()

# SDL2 and SDL2_mixer, unless the app's CMake added them already (SDL's template adds jni/SDL).
if(NOT TARGET SDL2::SDL2)
  quorbel_require_source(QUORBEL_SDL2_SOURCE CMakeLists.txt)
  set(SDL_SHARED ON CACHE BOOL "" FORCE)
  set(SDL_STATIC OFF CACHE BOOL "" FORCE)
  set(SDL_TEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${QUORBEL_SDL2_SOURCE} ${CMAKE_BINARY_DIR}/deps/SDL2)
endif()
if(NOT TARGET SDL2_mixer::SDL2_mixer)
  quorbel_require_source(QUORBEL_SDL2_MIXER_SOURCE CMakeLists.txt)
  # The game makes its clips in memory as WAV: no decoder library, no external player.
  foreach(off SDL2MIXER_VENDORED SDL2MIXER_SAMPLES SDL2MIXER_INSTALL SDL2MIXER_CMD SDL2MIXER_FLAC
              SDL2MIXER_MOD SDL2MIXER_MP3 SDL2MIXER_MIDI SDL2MIXER_OPUS SDL2MIXER_VORBIS)
    set(${off} OFF CACHE BOOL "" FORCE)
  endforeach()
  set(SDL2MIXER_WAVE ON CACHE BOOL "" FORCE)
  add_subdirectory(${QUORBEL_SDL2_MIXER_SOURCE} ${CMAKE_BINARY_DIR}/deps/SDL2_mixer)
endif()

# Bullet, single precision, built like the game without fused multiply-add (the root's
# -ffp-contract=off reaches it): the trajectories then match the desktop's.
quorbel_require_source(QUORBEL_BULLET_SOURCE src/btBulletDynamicsCommon.h)
foreach(off BUILD_SHARED_LIBS USE_DOUBLE_PRECISION BUILD_BULLET3 BUILD_PYBULLET BUILD_EXTRAS
            BUILD_BULLET2_DEMOS BUILD_OPENGL3_DEMOS BUILD_CPU_DEMOS BUILD_UNIT_TESTS BUILD_ENET
            BUILD_CLSOCKET USE_GRAPHICAL_BENCHMARK INSTALL_LIBS INSTALL_CMAKE_FILES USE_GLUT)
  set(${off} OFF CACHE BOOL "" FORCE)
endforeach()
add_subdirectory(${QUORBEL_BULLET_SOURCE} ${CMAKE_BINARY_DIR}/deps/bullet EXCLUDE_FROM_ALL)
# Other people's code: its warnings are not ours to read.
foreach(target BulletDynamics BulletCollision LinearMath)
  target_compile_options(${target} PRIVATE -w)
endforeach()
add_library(quorbel_bullet INTERFACE)
target_include_directories(quorbel_bullet SYSTEM INTERFACE ${QUORBEL_BULLET_SOURCE}/src)
target_link_libraries(quorbel_bullet INTERFACE BulletDynamics BulletCollision LinearMath)
set(QUORBEL_BULLET_LIBS quorbel_bullet)

# FreeType without the optional libraries (the game's fonts are plain TrueType).
quorbel_require_source(QUORBEL_FREETYPE_SOURCE CMakeLists.txt)
foreach(on FT_DISABLE_ZLIB FT_DISABLE_BZIP2 FT_DISABLE_PNG FT_DISABLE_HARFBUZZ FT_DISABLE_BROTLI)
  set(${on} ON CACHE BOOL "" FORCE)
endforeach()
add_subdirectory(${QUORBEL_FREETYPE_SOURCE} ${CMAKE_BINARY_DIR}/deps/freetype EXCLUDE_FROM_ALL)
target_compile_options(freetype PRIVATE -w)
if(NOT TARGET Freetype::Freetype)
  add_library(Freetype::Freetype ALIAS freetype)
endif()

# SQLite's amalgamation, as the desktop's: serialized threading, WAL with NORMAL syncs.
quorbel_require_source(QUORBEL_SQLITE_SOURCE sqlite3.c)
add_library(quorbel_sqlite3 STATIC ${QUORBEL_SQLITE_SOURCE}/sqlite3.c)
target_include_directories(quorbel_sqlite3 SYSTEM PUBLIC ${QUORBEL_SQLITE_SOURCE})
target_compile_definitions(quorbel_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_DEFAULT_WAL_SYNCHRONOUS=1
                                                   SQLITE_OMIT_LOAD_EXTENSION)
target_compile_options(quorbel_sqlite3 PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS quorbel_sqlite3)

# The header-only libraries, and stb's implementation compiled once.
foreach(header nlohmann/json.hpp glm/glm.hpp tweeny/tweeny.h stb/stb_image.h stb/stb_image_write.h)
  quorbel_require_source(QUORBEL_HEADERS_SOURCE ${header})
endforeach()
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${QUORBEL_HEADERS_SOURCE})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
set(TWEENY_INCLUDE_DIR ${QUORBEL_HEADERS_SOURCE})
set(GLM_INCLUDE_DIR ${QUORBEL_HEADERS_SOURCE})
add_library(quorbel_stb STATIC ${PROJECT_SOURCE_DIR}/cmake/android/stb_implementation.c)
target_include_directories(quorbel_stb SYSTEM PUBLIC ${QUORBEL_HEADERS_SOURCE}/stb)
target_compile_options(quorbel_stb PRIVATE -w)
set(QUORBEL_STB_LIBS quorbel_stb)

# OpenGL ES 3 and EGL from the NDK (GLESv3; a system without it, the arm64 check's, has the ES 3
# entry points in GLESv2).
find_library(QUORBEL_GLES_LIBRARY NAMES GLESv3 GLESv2 REQUIRED)
find_library(QUORBEL_EGL_LIBRARY NAMES EGL REQUIRED)
set(QUORBEL_GL_LIBS ${QUORBEL_GLES_LIBRARY} ${QUORBEL_EGL_LIBRARY})
