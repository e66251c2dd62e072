# The renderer (src/render) and the SDL2 front end `mergemarch` (src/app/desktop). Both need SDL2,
# OpenGL ES 2, stb and a DejaVu font; where one is missing they are left out and the rest builds.
# scripts/install-deps installs them all, so CI builds these too.

find_package(SDL2 CONFIG QUIET)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(GLESV2 QUIET IMPORTED_TARGET glesv2)
endif()
find_path(MM_STB_INCLUDE_DIR stb_truetype.h PATHS /usr/include/stb NO_DEFAULT_PATH)
find_file(MM_FONT_FILE NAMES DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)

set(MM_DESKTOP_MISSING "")
if(NOT TARGET SDL2::SDL2)
  list(APPEND MM_DESKTOP_MISSING "SDL2 (libsdl2-dev)")
endif()
if(NOT GLESV2_FOUND)
  list(APPEND MM_DESKTOP_MISSING "OpenGL ES 2 (libgles-dev)")
endif()
if(NOT MM_STB_INCLUDE_DIR)
  list(APPEND MM_DESKTOP_MISSING "stb (libstb-dev)")
endif()
if(NOT MM_FONT_FILE)
  list(APPEND MM_DESKTOP_MISSING "DejaVu fonts (fonts-dejavu-core)")
endif()

if(MM_DESKTOP_MISSING)
  message(STATUS "Leaving out the renderer and the desktop window; missing: ${MM_DESKTOP_MISSING}")
  return()
endif()

file(GLOB MM_RENDER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../../render/*.cpp)
add_library(mm_render STATIC ${MM_RENDER_SOURCES})
target_link_libraries(mm_render PUBLIC mm_engine PkgConfig::GLESV2)
# stb is third-party code: as a system header its own warnings don't fail our build.
target_include_directories(mm_render SYSTEM PRIVATE ${MM_STB_INCLUDE_DIR})
target_compile_definitions(mm_render PRIVATE MM_FONT_PATH="${MM_FONT_FILE}")

file(GLOB MM_DESKTOP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(FILTER MM_DESKTOP_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(mm_desktop STATIC ${MM_DESKTOP_SOURCES})
target_link_libraries(mm_desktop PUBLIC mm_render mm_headless SDL2::SDL2 PRIVATE nlohmann_json::nlohmann_json)
target_include_directories(mm_desktop SYSTEM PRIVATE ${MM_STB_INCLUDE_DIR})
target_include_directories(mm_desktop SYSTEM INTERFACE ${MM_STB_INCLUDE_DIR})

add_executable(mergemarch ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(mergemarch PRIVATE mm_desktop)
target_compile_definitions(mergemarch PRIVATE MM_ASSETS_DIR="${MM_ASSETS_DIR}")
