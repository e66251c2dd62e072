# The header-only libraries for em++, reached through links to Debian's copies: passing
# /usr/include itself would bring the host's C library headers in.
set(MM_WEB_INCLUDE "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${MM_WEB_INCLUDE}")
foreach(dir nlohmann CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/install-deps")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${MM_WEB_INCLUDE}/${dir}" SYMBOLIC)
endforeach()

# Every layer's headers may include nlohmann (the engine's AssetStore.h does), and a private link
# of the engine to it would not hand the folder on: it is the whole web build's.
include_directories(SYSTEM "${MM_WEB_INCLUDE}")

add_library(mm_web_nlohmann INTERFACE)
target_include_directories(mm_web_nlohmann SYSTEM INTERFACE "${MM_WEB_INCLUDE}")
add_library(nlohmann_json::nlohmann_json ALIAS mm_web_nlohmann)
add_library(mm_web_cli11 INTERFACE)
target_include_directories(mm_web_cli11 SYSTEM INTERFACE "${MM_WEB_INCLUDE}")
add_library(CLI11::CLI11 ALIAS mm_web_cli11)

# Every throw is a wasm exception, at compile and at link; without it a throw ends the program.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
