# The unit tests of the engine layer, the framework, the game and the browser's settings store,
# built for node with the web's compiler and C++ library (GoogleTest from Debian's sources). Left
# out: what needs SQLite (its settings store, the disk faults it is tested under, the save notice's
# tests on it), and the runner's, renderer's and window's tests. Built on request (below), not
# with the page.
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# The tests themselves are built quickly rather than small: no link-time optimisation, -O0 (-O1
# took a fifth more to build and saved under three seconds of their run on one core). No test
# uses gmock.
set(MM_NODE_TEST_FLAGS -O0 -fno-lto)
foreach(t gtest gtest_main)
  target_compile_options(${t} PRIVATE ${MM_NODE_TEST_FLAGS})
endforeach()

file(GLOB MM_NODE_SUPPORT CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
list(FILTER MM_NODE_SUPPORT EXCLUDE REGEX ".*/DiskFaults\\.cpp$")
add_library(mm_node_test_support STATIC EXCLUDE_FROM_ALL ${MM_NODE_SUPPORT})
target_link_libraries(mm_node_test_support PUBLIC mm_engine gtest)
target_include_directories(mm_node_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_compile_options(mm_node_test_support PRIVATE ${MM_NODE_TEST_FLAGS})

# A binary per group: linking is the costly step (the layers' optimisation at link time).
function(mm_node_tests name libs)
  set(sources)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX ".*/(PrefsTest|SaveNoticeTest)\\.cpp$")
  add_executable(${name} EXCLUDE_FROM_ALL ${sources})
  target_link_libraries(${name} PRIVATE ${libs} mm_node_test_support gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${MM_NODE_TEST_FLAGS})
  target_compile_definitions(${name} PRIVATE MM_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
                                             MM_ASSETS_DIR="${MM_ASSETS_DIR}")
  # The real file system (fixtures, temporary folders), one file with its wasm inside.
  target_link_options(${name} PRIVATE -O0 -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
                      -sEXIT_RUNTIME=1 -sSINGLE_FILE=1)
  set_target_properties(${name} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/node-tests)
endfunction()

# The engine layer (its maths, clock, routines, tweens, paths, physics, content), the framework and
# the browser's settings store: what scripts/test runs under node. The game's tests build apart
# (`node-tests-all`); its behaviour under node is what every scenario's trace compares.
mm_node_tests(engine_tests "mm_framework;mm_web_prefs" engine framework app/web)
mm_node_tests(game_tests mm_game game)
add_custom_target(node-tests DEPENDS engine_tests)
add_custom_target(node-tests-all DEPENDS engine_tests game_tests)
