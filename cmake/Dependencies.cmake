# Every third-party library the engine layer is built on, as imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
# SDL_ttf (with FreeType and HarfBuzz) is opened by the first text drawn.
add_library(sdl2_ttf_headers INTERFACE)
target_include_directories(sdl2_ttf_headers SYSTEM INTERFACE ${SDL2_TTF_INCLUDE_DIRS})
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
# SDL_mixer (with its decoders, synthesisers and sound servers) is opened by the first sound
# output, which a headless run never makes.
add_library(sdl2_mixer_headers INTERFACE)
target_include_directories(sdl2_mixer_headers SYSTEM INTERFACE ${SDL2_MIXER_INCLUDE_DIRS})
pkg_check_modules(GL REQUIRED IMPORTED_TARGET opengl)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# libcurl too is opened on the first transfer (with its TLS and HTTP/2 libraries), not at start.
add_library(curl_headers INTERFACE)
target_include_directories(curl_headers SYSTEM INTERFACE ${CURL_INCLUDE_DIRS})
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil libswscale)
# FFmpeg's libraries (and the hundred-odd codec libraries they pull in) are opened when the
# first video is, not when the game starts: the game is built against the headers alone.
add_library(ffmpeg_headers INTERFACE)
target_include_directories(ffmpeg_headers SYSTEM INTERFACE ${FFMPEG_INCLUDE_DIRS})
pkg_check_modules(SPDLOG REQUIRED IMPORTED_TARGET spdlog)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 REQUIRED)

# Recast/Detour ships headers and shared libraries without a package file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
add_library(recast_detour INTERFACE)
target_include_directories(recast_detour SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(recast_detour INTERFACE ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB})

# glm and tweeny are header-only.
find_path(GLM_INCLUDE_DIR glm/glm.hpp REQUIRED)
find_path(TWEENY_INCLUDE_DIR tweeny/tweeny.h REQUIRED)
add_library(header_libs INTERFACE)
target_include_directories(header_libs SYSTEM INTERFACE ${GLM_INCLUDE_DIR} ${TWEENY_INCLUDE_DIR})
target_compile_definitions(header_libs INTERFACE GLM_FORCE_RADIANS GLM_ENABLE_EXPERIMENTAL)

if(MG_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(MG_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
