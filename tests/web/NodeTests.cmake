# The unit tests of the engine layer, the framework, the game and the browser's settings store,
# built for node with the web's compiler and C++ library (GoogleTest from Debian's sources). Left
# out: what needs SQLite (its settings store, the disk faults it is tested under, the save notice's
# tests on it), and the runner's, renderer's and window's tests. Built on request
# (`--target node-tests`), not with the page.
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

file(GLOB MM_NODE_SUPPORT CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
list(FILTER MM_NODE_SUPPORT EXCLUDE REGEX ".*/DiskFaults\\.cpp$")
add_library(mm_node_test_support STATIC EXCLUDE_FROM_ALL ${MM_NODE_SUPPORT})
target_link_libraries(mm_node_test_support PUBLIC mm_platform gtest)
target_include_directories(mm_node_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})

set(MM_NODE_TESTS)
function(mm_node_test_binary name folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LIBS;EXCLUDE")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  foreach(pattern ${arg_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX ${pattern})
  endforeach()
  add_executable(${name} EXCLUDE_FROM_ALL ${sources})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} mm_node_test_support gtest_main gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE MM_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
                                             MM_ASSETS_DIR="${MM_ASSETS_DIR}")
  # The real file system (fixtures, temporary folders), one file with its wasm inside.
  target_link_options(${name} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
                      -sEXIT_RUNTIME=1 -sSINGLE_FILE=1)
  set_target_properties(${name} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node-tests)
  set(MM_NODE_TESTS ${MM_NODE_TESTS} ${name} PARENT_SCOPE)
endfunction()

mm_node_test_binary(platform_tests platform LIBS mm_platform EXCLUDE ".*/PrefsTest\\.cpp$")
mm_node_test_binary(framework_tests framework LIBS mm_framework)
mm_node_test_binary(game_tests game LIBS mm_game EXCLUDE ".*/SaveNoticeTest\\.cpp$")
mm_node_test_binary(web_tests app/web LIBS mm_web_prefs)
add_custom_target(node-tests DEPENDS ${MM_NODE_TESTS})
