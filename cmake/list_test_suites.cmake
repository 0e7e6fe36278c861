# Run after a GoogleTest program is built (cmake/test_suites.cmake): lists its suites and writes
# the ctest file that runs them, each serial or long suite as a test of its own and the others up to
# SUITES_PER_PROCESS in one test.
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
# The suites that run with others, in the order listed, a process for up to SUITES_PER_PROCESS.
set(shared "")

# One ctest test: the program run over `suites`, named `name`; each suite is also a label, so that
# `ctest -L <Suite>` finds the process that runs it.
macro(add_suites_test name suites properties)
  list(JOIN ${suites} ".*:" filter)
  list(JOIN ${suites} ";" labels)
  string(APPEND content
    "add_test([==[${name}]==] [==[${TEST_PROGRAM}]==] [==[--gtest_filter=${filter}.*]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==] SKIP_RETURN_CODE 77 LABELS [==[${labels}]==]${properties})\n")
  math(EXPR count "${count} + 1")
endmacro()

macro(add_shared_suites)
  list(LENGTH shared shared_count)
  if(shared_count GREATER 0)
    list(GET shared 0 first)
    if(shared_count EQUAL 1)
      set(shared_name "${TEST_PROGRAM_NAME}.${first}")
    else()
      math(EXPR more "${shared_count} - 1")
      set(shared_name "${TEST_PROGRAM_NAME}.${first}+${more}")
    endif()
    add_suites_test("${shared_name}" shared "")
    set(shared "")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( |$)")
    set(suite "${CMAKE_MATCH_1}")
    list(FIND serial "${suite}" serial_at)
    list(FIND long "${suite}" rank)
    if(serial_at EQUAL -1 AND rank EQUAL -1)
      list(APPEND shared "${suite}")
      list(LENGTH shared shared_count)
      if(shared_count EQUAL SUITES_PER_PROCESS)
        add_shared_suites()
      endif()
      continue()
    endif()
    set(alone_suite "${suite}")
    set(alone "")
    if(serial_at GREATER -1)
      set(alone " RUN_SERIAL TRUE")
    endif()
    # ctest starts the costliest first; the first long suite gets the highest cost.
    if(rank GREATER -1)
      math(EXPR cost "10000 * (${long_count} - ${rank})")
      string(APPEND alone " COST ${cost}")
    endif()
    add_suites_test("${TEST_PROGRAM_NAME}.${suite}" alone_suite "${alone}")
  endif()
endforeach()
add_shared_suites()
if(count EQUAL 0)
  message(FATAL_ERROR "${TEST_PROGRAM} lists no test suite")
endif()
file(WRITE "${CTEST_FILE}" "${content}")
