# Precompiled headers for the checking build. A source of the application
# spends about half of its compile parsing the standard library, Qt and the application model's
# header before its own lines, and a source of the engine a third on the standard library and the
# JSON records.
# Each header set below is parsed once, by a host target of its own, and every target of its
# layer reuses it.
#
#   dovrin_precompiled_headers()   called once every target is defined
#
# A target takes a host's headers only when it already links the host's layer (the model, the
# application core, the common library), so a precompiled header never makes a header of a layer
# above reachable. A source that forgets an include its own code needs can still compile here,
# because the set is included ahead of it; the Release build, which takes no precompiled header,
# fails on it.
#
# GCC uses a precompiled header only if it was made with the same optimisation, sanitizers and
# position independence as the compile that includes it; otherwise it silently parses the headers
# again, and the build is slower than without. -Werror=invalid-pch turns that into a build error.
#
# The hosts name their headers by include path (<app/model/app_model.h>), never by absolute path:
# the generated header then reads the same in every clone, and so does the precompiled header,
# which keeps the compiler cache answering for it and for every source that includes it
# (scripts/lib/build_env.sh allows pch_defines and time_macros).

# True when TARGET links WANTED, directly or through the libraries it links.
function(dovrin_pch_links_to target wanted out)
  set(seen "")
  set(queue ${target})
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL wanted)
      set(found TRUE)
      break()
    endif()
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:name> from a static library's private links.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT link MATCHES "[$<>]" AND TARGET ${link} AND NOT link IN_LIST seen)
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every target defined in DIR and the folders below it.
function(dovrin_pch_targets_below dir out)
  get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
  get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    dovrin_pch_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# True when TARGET compiles C++ sources of its own (moc's included).
function(dovrin_pch_compiles_cxx target out)
  get_target_property(type ${target} TYPE)
  set(result FALSE)
  if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.(cpp|cc|cxx)$")
        set(result TRUE)
        break()
      endif()
    endforeach()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# True when TARGET's sources are position independent: a shared library or module, a target
# that asks for it, or one that links Qt (whose libraries require it of what links them).
function(dovrin_pch_position_independent target out)
  get_target_property(type ${target} TYPE)
  get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
  set(result FALSE)
  if(type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY)$" OR pic)
    set(result TRUE)
  else()
    dovrin_pch_links_to(${target} Qt6::Core result)
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A host: an object library of one empty source that makes the precompiled header HEADERS for
# the layer LAYER (the host links it, and so compiles with its definitions and include paths).
# OPTIONS are the host's own compile options (-O0 for test programs' and benches' sources).
function(dovrin_pch_host host layer)
  cmake_parse_arguments(PARSE_ARGV 2 arg "POSITION_INDEPENDENT" "" "HEADERS;OPTIONS;LINKS")
  # A build may leave out the application or its tests' support.
  foreach(needed IN LISTS layer arg_LINKS)
    if(NOT TARGET ${needed})
      return()
    endif()
  endforeach()
  add_library(${host} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_host.cpp)
  set_target_properties(${host} PROPERTIES POSITION_INDEPENDENT_CODE ${arg_POSITION_INDEPENDENT})
  target_link_libraries(${host} PRIVATE ${layer} ${arg_LINKS})
  target_compile_options(${host} PRIVATE ${arg_OPTIONS})
  target_precompile_headers(${host} PRIVATE ${arg_HEADERS})
endfunction()

# Gives HOST's header to every target of the build that links LAYER (not LAYER itself) and
# compiles as the host does: at -O0 when UNOPTIMISED is given, position independent when
# POSITION_INDEPENDENT is. A target that already has a host keeps it, so hosts are offered from
# the highest layer down. Targets built without the sanitizers take none.
function(dovrin_pch_offer host layer)
  cmake_parse_arguments(PARSE_ARGV 2 arg "UNOPTIMISED;POSITION_INDEPENDENT" "" "")
  if(NOT TARGET ${host})
    return()
  endif()
  dovrin_pch_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    if(target MATCHES "^dovrin_pch_" OR target STREQUAL layer)
      continue()
    endif()
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    dovrin_pch_compiles_cxx(${target} compiles)
    if(reused OR NOT compiles)
      continue()
    endif()
    get_target_property(options ${target} COMPILE_OPTIONS)
    if(NOT options)
      set(options "")
    endif()
    set(unoptimised FALSE)
    if("-O0" IN_LIST options)
      set(unoptimised TRUE)
    endif()
    if("-fno-sanitize=all" IN_LIST options OR NOT unoptimised STREQUAL "${arg_UNOPTIMISED}")
      continue()
    endif()
    dovrin_pch_position_independent(${target} pic)
    if(NOT pic STREQUAL "${arg_POSITION_INDEPENDENT}")
      continue()
    endif()
    dovrin_pch_links_to(${target} ${layer} on_layer)
    if(on_layer)
      set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${host})
      target_compile_options(${target} PRIVATE -Werror=invalid-pch)
    endif()
  endforeach()
endfunction()

function(dovrin_precompiled_headers)
  # Not the fuzz build: CMake hands clang its header behind -Xclang, where the compiler cache
  # keeps the clone's absolute path, so a fresh clone would compile all of that build again.
  if(NOT DOVRIN_SANITIZE OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    return()
  endif()
  set(std_headers <algorithm> <array> <chrono> <cstdint> <filesystem> <functional> <map> <memory>
                  <mutex> <optional> <set> <span> <string> <string_view> <thread> <unordered_map>
                  <utility> <variant> <vector>)
  set(qt_headers <QObject> <QString> <QStringList> <QTimer> <QVariant>)
  set(test_headers <fstream> <gtest/gtest.h>)
  set(app_test_headers <QApplication> <QSignalSpy> <QTest> <QWidget>)

  # The test programs and benches of the application, on its model (unoptimised).
  dovrin_pch_host(dovrin_pch_app_tests dovrin_app_model POSITION_INDEPENDENT LINKS dovrin_app_test_support OPTIONS -O0
    HEADERS ${std_headers} ${test_headers} ${app_test_headers} ${qt_headers} <app/model/app_model.h>)
  dovrin_pch_offer(dovrin_pch_app_tests dovrin_app_model UNOPTIMISED POSITION_INDEPENDENT)
  # The application's libraries on its model, and those below it on its core library.
  dovrin_pch_host(dovrin_pch_app_model dovrin_app_model POSITION_INDEPENDENT HEADERS ${std_headers} ${qt_headers} <app/model/app_model.h>)
  dovrin_pch_offer(dovrin_pch_app_model dovrin_app_model POSITION_INDEPENDENT)
  dovrin_pch_host(dovrin_pch_app_core dovrin_app_core POSITION_INDEPENDENT HEADERS ${std_headers} ${qt_headers} <common/json_record.h>)
  dovrin_pch_offer(dovrin_pch_app_core dovrin_app_core POSITION_INDEPENDENT)
  # Everything else on the common library: the engine, the helper and their tests and benches.
  dovrin_pch_host(dovrin_pch_common dovrin_common HEADERS ${std_headers} <common/json_record.h>)
  dovrin_pch_offer(dovrin_pch_common dovrin_common)
  dovrin_pch_host(dovrin_pch_common_tests dovrin_common LINKS GTest::gtest OPTIONS -O0
    HEADERS ${std_headers} ${test_headers} <common/json_record.h>)
  dovrin_pch_offer(dovrin_pch_common_tests dovrin_common UNOPTIMISED)
endfunction()
