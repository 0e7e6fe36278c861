# Registers a GoogleTest program with ctest, a ctest test per group of test suites rather than per
# test.
#
# A test of the checking build starts a sanitized program of several hundred MB, and its start and
# the leak check at its end cost about half a second of processor time whatever the tests do (the
# sanitizers register and later scan millions of their own records); most suites take less than
# that themselves. Up to DOVRIN_SUITES_PER_PROCESS suites, in the order the program lists them,
# therefore share one process: on two cores that took about a quarter off the processor time of the
# application's suites. Each suite's tests still run in the order gtest gives them and report by
# name in the process's output. A test that shares its process is named after its first suite
# and the number of suites with it ("app_tests.ByteCountText+15"), and carries every suite's name as
# a label, so that `ctest -L <Suite>` runs the process that holds a suite.
#
#   dovrin_test_suites(TARGET [DISCOVERY_TIMEOUT SECONDS] [SERIAL_SUITES SUITE...]
#                      [LONG_SUITES SUITE...])
#
# SERIAL_SUITES and LONG_SUITES keep a process of their own, named "<program>.<Suite>".
# SERIAL_SUITES run alone: suites whose tests measure the GUI thread's longest stall, which a
# machine busy with a dozen sanitized programs stretches several times over (the probe leaves
# out time spent waiting for a processor, not time lost to shared caches and memory, nor time
# the GUI thread waits on the sanitizer's allocator lock held by a worker that lost its processor
# while building a big set).
#
# LONG_SUITES start first, in the order listed (longest first): a fresh clone's ctest has no
# timings of an earlier run and starts tests in the order it reads them, so a suite of several
# minutes read last would hold the whole run up alone.
#
# A process whose every test skipped ends with status 77 (tests/main), which ctest reports as
# skipped; one with a test passed passes and says in its output what skipped
# (scripts/skipped-tests lists each). scripts/slowest-tests lists the slowest suites too, from
# gtest's own timings in the log.
#
# The program's test files compile in batches (cmake/test_batches.cmake).
set(DOVRIN_SUITES_PER_PROCESS 16 CACHE STRING "Test suites that share one test process (1: a process per suite)")
if(NOT DOVRIN_SUITES_PER_PROCESS MATCHES "^[1-9][0-9]*$")
  message(FATAL_ERROR "DOVRIN_SUITES_PER_PROCESS must be a positive number, not '${DOVRIN_SUITES_PER_PROCESS}'")
endif()

function(dovrin_test_suites target)
  dovrin_test_batches(${target})
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "DISCOVERY_TIMEOUT" "SERIAL_SUITES;LONG_SUITES")
  string(REPLACE ";" "," serial_suites "${arg_SERIAL_SUITES}")
  string(REPLACE ";" "," long_suites "${arg_LONG_SUITES}")
  if(NOT arg_DISCOVERY_TIMEOUT)
    set(arg_DISCOVERY_TIMEOUT 60)
  endif()
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "TEST_PROGRAM=$<TARGET_FILE:${target}>"
      -D "TEST_PROGRAM_NAME=${target}"
      -D "WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
      -D "DISCOVERY_TIMEOUT=${arg_DISCOVERY_TIMEOUT}"
      -D "SERIAL_SUITES=${serial_suites}"
      -D "LONG_SUITES=${long_suites}"
      -D "SUITES_PER_PROCESS=${DOVRIN_SUITES_PER_PROCESS}"
      -D "CTEST_FILE=${ctest_file}"
      -P "${PROJECT_SOURCE_DIR}/cmake/list_test_suites.cmake"
    BYPRODUCTS "${ctest_file}"
    VERBATIM)
  # Until the program is built the file is missing, and ctest says so rather than run nothing.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS \"${ctest_file}\")\n"
    "  include(\"${ctest_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
