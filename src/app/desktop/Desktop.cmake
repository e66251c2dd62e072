# The SDL2 front end `mergemarch` (src/app/desktop), built where the renderer (src/render) and
# SDL2 are; where one is missing it is left out and the rest builds. scripts/install-deps installs
# them all, so CI builds it too.

if(NOT TARGET mm_render)
  return()
endif()
find_package(SDL2 CONFIG QUIET)
if(NOT TARGET SDL2::SDL2)
  message(STATUS "Leaving out the desktop window; missing: SDL2 (libsdl2-dev)")
  return()
endif()

file(GLOB MM_DESKTOP_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
list(FILTER MM_DESKTOP_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(mm_desktop STATIC ${MM_DESKTOP_SOURCES})
target_link_libraries(mm_desktop PUBLIC mm_render mm_session SDL2::SDL2 PRIVATE nlohmann_json::nlohmann_json)
target_include_directories(mm_desktop SYSTEM PRIVATE ${MM_STB_INCLUDE_DIR})
target_include_directories(mm_desktop SYSTEM INTERFACE ${MM_STB_INCLUDE_DIR})

add_executable(mergemarch ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(mergemarch PRIVATE mm_desktop)
target_compile_definitions(mergemarch PRIVATE MM_ASSETS_DIR="${MM_CONTENT_DIR}")
add_dependencies(mergemarch mm_content)
