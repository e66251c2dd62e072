# Run after a test binary is linked (cmake -P): lists its cases and writes CTEST_FILE, one CTest
# test per suite named PREFIX.SUITE that runs the suite's cases in one process. A process per case
# paid the sanitizers' start-up a thousand times a tree; a suite still names a small group to run
# alone (ctest -R), and a failing case names itself in the output ctest shows.
#   -D EXECUTABLE=... -D CTEST_FILE=... -D PREFIX=... -D TIMEOUT=...
execute_process(COMMAND "${EXECUTABLE}" --gtest_list_tests
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE status
                TIMEOUT ${TIMEOUT})
if(NOT status EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

# A suite's line starts in the first column and ends its name with a dot ("Docs/KeyScreensTest."),
# maybe followed by a comment on its type; its cases follow indented.
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(cases 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  [A-Za-z0-9_/]+")
    math(EXPR cases "${cases} + 1")
  endif()
endforeach()
if(NOT suites OR cases EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${EXECUTABLE} lists no test cases:\n${listing}")
endif()
list(REMOVE_DUPLICATES suites)

set(script "")
foreach(suite IN LISTS suites)
  string(APPEND script "add_test([==[${PREFIX}.${suite}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n")
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
