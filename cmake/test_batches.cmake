# Compiles a test program's test files (*_test.cpp) a few at a time, each batch of one folder's
# files one compile. The test files share most of what they include (GoogleTest, Qt, the
# standard library, the code under test), and parsing it and instantiating its templates is most
# of a test file's compile: an application test batch costs less than half of what its files
# did alone (engine tests, whose files differ more, about two thirds).
#
# Each test file keeps its helpers in a namespace of its own, named after the file
# (`namespace { namespace <file>_cases {`), so that the files of one batch do not see each
# other's; a clash between them is a compile error, never a silent choice. A test file should not
# leave a macro defined or a using-directive at file scope for the files after it.
#
# A batch file includes its test files by paths relative to itself, so that the same tree built
# in another clone at the same place in its folder compiles the same text and the compiler cache
# answers for it. A test file edited recompiles its batch.
#
# DOVRIN_TEST_BATCH (default 8) is the most test files of a batch; 1 compiles each alone.
set(DOVRIN_TEST_BATCH 8 CACHE STRING "The most test files compiled together as one source")

function(dovrin_test_batches target)
  if(NOT DOVRIN_TEST_BATCH MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "DOVRIN_TEST_BATCH must be a positive number")
  endif()
  if(DOVRIN_TEST_BATCH EQUAL 1)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(kept "")
  set(folders "")
  foreach(source IN LISTS sources)
    if(source MATCHES "_test\\.cpp$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(GET path PARENT_PATH folder)
      string(MAKE_C_IDENTIFIER "${folder}" key)
      if(NOT DEFINED files_${key})
        list(APPEND folders "${folder}")
      endif()
      list(APPEND files_${key} "${path}")
    else()
      list(APPEND kept "${source}")
    endif()
  endforeach()

  set(batch_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_batches")
  set(written "")
  foreach(folder IN LISTS folders)
    string(MAKE_C_IDENTIFIER "${folder}" key)
    set(files ${files_${key}})
    list(SORT files)
    cmake_path(RELATIVE_PATH folder BASE_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE name)
    string(MAKE_C_IDENTIFIER "${name}" name)
    list(LENGTH files count)
    set(index 0)
    set(batch 0)
    while(index LESS count)
      set(content "// Test files of ${name} compiled as one source (cmake/test_batches.cmake).\n")
      foreach(n RANGE 1 ${DOVRIN_TEST_BATCH})
        if(index LESS count)
          list(GET files ${index} file)
          file(RELATIVE_PATH relative "${batch_dir}" "${file}")
          string(APPEND content "#include \"${relative}\"\n")
          math(EXPR index "${index} + 1")
        endif()
      endforeach()
      set(batch_file "${batch_dir}/${name}_${batch}.cpp")
      # Written only when its text changes, so that a new configure rebuilds nothing.
      file(CONFIGURE OUTPUT "${batch_file}" CONTENT "${content}" @ONLY)
      list(APPEND written "${batch_file}")
      math(EXPR batch "${batch} + 1")
    endwhile()
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES ${kept} ${written})
  # GCC takes a test file's anonymous namespace, once included in a batch, for a header's, and
  # warns of its types in the coroutine frames and templates of the code under test.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()
