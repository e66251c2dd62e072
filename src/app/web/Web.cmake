# The web build: the runner for node (`mergemarch-headless.js`, the real file system through
# NODERAWFS, one file with its wasm inside) and the page (`page/`: index.html, game.js,
# game.wasm, game.data with the content and the font).

set(MM_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MM_WEB_FONT_SOURCE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "font the page's glyphs are cut from")

# The page synthesises its clips from their recipes (Sounds/Clips/*.json, in game.data); a
# recording (*.wav) is for the desktop only and stays out of the download.
# The page carries only the glyphs the renderer bakes (Latin-1 and the few signs of Font.cpp): a
# twentieth of the whole font, the same pixels.
find_program(MM_PYFTSUBSET pyftsubset REQUIRED)
set(MM_WEB_FONT ${CMAKE_BINARY_DIR}/font.ttf)
add_custom_command(OUTPUT ${MM_WEB_FONT}
  COMMAND ${MM_PYFTSUBSET} ${MM_WEB_FONT_SOURCE} --output-file=${MM_WEB_FONT}
          --unicodes=U+0020-007E,U+00A0-00FF,U+2022,U+2026,U+20AC,U+2190-2193,U+2605,U+2665
          --layout-features= --no-hinting --desubroutinize
  DEPENDS ${MM_WEB_FONT_SOURCE} VERBATIM)
add_custom_target(mm_web_font DEPENDS ${MM_WEB_FONT})

target_link_options(mergemarch-headless PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
                    -sEXIT_RUNTIME=1 -sSINGLE_FILE=1)

# The content goes into game.data in the packed form the native programs read (mm_content): a
# quarter of the bytes for the browser to take in, unpack and parse before the first frame.
set(MM_WEB_ASSETS ${MM_CONTENT_DIR})

set(MM_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
add_executable(mergemarch-web ${MM_WEB_DIR}/main.cpp ${MM_WEB_DIR}/Console.cpp ${MM_WEB_DIR}/LocalStorage.cpp ${MM_WEB_DIR}/WebAudio.cpp)
target_link_libraries(mergemarch-web PRIVATE mm_render mm_session mm_web_prefs nlohmann_json::nlohmann_json)
set_target_properties(mergemarch-web PROPERTIES OUTPUT_NAME game SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${MM_PAGE_DIR})
target_link_options(mergemarch-web PRIVATE
  -sENVIRONMENT=web -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -sALLOW_MEMORY_GROWTH=1
  -sEXPORTED_FUNCTIONS=_main,_mm_snapshot,_mm_screen,_mm_button_center,_mm_area_center,_mm_road_center,_mm_record_dump,_mm_record_script,_mm_record_trace,_mm_record_hold,_mm_frame_cost,_mm_sitting_script,_mm_sitting_steps,_mm_test_script
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8,ccall
  "--preload-file=${MM_WEB_ASSETS}@/assets" "--preload-file=${MM_WEB_FONT}@/font.ttf")
add_dependencies(mergemarch-web mm_web_font mm_content)
# game.data is made by the link: a changed content file (a clip's recipe, say) makes it again.
set_property(TARGET mergemarch-web APPEND PROPERTY LINK_DEPENDS ${MM_WEB_FONT} ${CMAKE_BINARY_DIR}/content.stamp)
# The page around the game: our own index.html, the manifest and icon that make it installable,
# the service worker that lets it start offline, and brotli copies of all of them. A change to
# these alone relinks nothing.
find_program(MM_BROTLI brotli REQUIRED)
set(MM_PAGE_FILES ${MM_WEB_DIR}/manifest.webmanifest ${MM_WEB_DIR}/icon.svg)
add_custom_command(OUTPUT ${MM_PAGE_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MM_PAGE_FILES} ${MM_PAGE_DIR}/
  COMMAND ${CMAKE_COMMAND} -DPAGE=${MM_PAGE_DIR} -DSOURCE=${MM_WEB_DIR} -DBROTLI=${MM_BROTLI}
          -P ${MM_WEB_DIR}/FinishPage.cmake
  DEPENDS mergemarch-web ${MM_WEB_DIR}/index.html ${MM_PAGE_FILES} ${MM_WEB_DIR}/sw.js.in ${MM_WEB_DIR}/FinishPage.cmake VERBATIM)
add_custom_target(mergemarch-page ALL DEPENDS ${MM_PAGE_DIR}/sw.js)
