# Run after a GoogleTest program is built (cmake/test_suites.cmake): lists its suites and writes
# the ctest file that runs each suite as one test.
execute_process(COMMAND "${TEST_PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIRECTORY}"
  TIMEOUT ${DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_PROGRAM} --gtest_list_tests ended with ${status}:\n${errors}${listing}")
endif()

# Suite lines start in the first column and their first word ends in a dot ("Suite." or, typed,
# "Suite/0.  # TypeParam = ..."); test lines are indented. Anything else the program printed is
# not a suite.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
string(REPLACE "," ";" serial "${SERIAL_SUITES}")
string(REPLACE "," ";" long "${LONG_SUITES}")
list(LENGTH long long_count)
set(content "")
set(count 0)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${TEST_PROGRAM_NAME}.${suite}")
    set(alone "")
    list(FIND serial "${suite}" at)
    if(at GREATER -1)
      set(alone " RUN_SERIAL TRUE")
    endif()
    # ctest starts the costliest first; the first long suite gets the highest cost.
    list(FIND long "${suite}" rank)
    if(rank GREATER -1)
      math(EXPR cost "10000 * (${long_count} - ${rank})")
      string(APPEND alone " COST ${cost}")
    endif()
    string(APPEND content
      "add_test([==[${name}]==] [==[${TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] SKIP_RETURN_CODE 77${alone})\n")
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_PROGRAM} lists no test suite")
endif()
file(WRITE "${CTEST_FILE}" "${content}")
