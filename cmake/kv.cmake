# Helpers every folder uses to declare tests and benchmarks.
#
# Test binaries: one GoogleTest binary per folder, named after the folder (engines/common gives
# engines_common_tests), linking every tests/*_test.cpp of it. One binary per folder keeps the link
# steps few and lets a reference batch serve every file of the folder; ctest runs each binary as one
# entry. The GoogleTest binaries of Qt-free code also make up `kv_sanitized_tests`, the only targets
# the sanitizer build compiles (see the README's developer notes).

# The sanitizer build compiles GoogleTest's header once and reuses it in every test binary. The
# release build does not: with a precompiled header, GCC 12 no longer treats the standard
# headers' lines as system lines and reports its known false array-bounds warnings from them.
if(KV_SANITIZE)
  add_library(kvtest_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp)
  target_link_libraries(kvtest_pch PRIVATE GTest::gtest)
  target_precompile_headers(kvtest_pch PRIVATE <gtest/gtest.h>)
endif()

# kv_register_test(TARGET [NAME ctest-name] [SANITIZE]): puts a test executable in the test folder
# and runs it under ctest with the environment every test expects. SANITIZE adds it to the
# sanitizer build's targets and labels it `sanitized`.
function(kv_register_test target)
  cmake_parse_arguments(ARG "SANITIZE" "NAME" "" ${ARGN})
  if(NOT ARG_NAME)
    set(ARG_NAME ${target})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_TEST_BIN_DIR})
  add_test(NAME ${ARG_NAME} COMMAND ${target} WORKING_DIRECTORY ${KV_TEST_BIN_DIR})
  set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT
    "KV_BIN_DIR=${KV_BIN_DIR};KV_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=offscreen")
  if(ARG_SANITIZE)
    set_property(TEST ${ARG_NAME} APPEND PROPERTY LABELS sanitized)
    set_property(GLOBAL APPEND PROPERTY KV_SANITIZED_TESTS ${target})
  endif()
endfunction()

# kv_folder_test_name(VAR): the test binary name of the current folder, e.g. engines_common_tests
# for engines/common and for engines/common/tests.
function(kv_folder_test_name var)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/tests$" "" folder "${folder}")
  string(REPLACE "/" "_" folder "${folder}")
  set(${var} ${folder}_tests PARENT_SCOPE)
endfunction()

# kv_add_gtest(NAME SOURCES src... [LIBS lib...] [PROGRAMS target...]): one GoogleTest binary, one
# ctest entry, run under the sanitizers too. PROGRAMS are built before the tests run them.
function(kv_add_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROGRAMS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kvtestsupport GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES AUTOMOC OFF)
  if(TARGET kvtest_pch)
    target_precompile_headers(${name} REUSE_FROM kvtest_pch)
  endif()
  foreach(program IN LISTS ARG_PROGRAMS)
    add_dependencies(${name} ${program})
  endforeach()
  kv_register_test(${name} SANITIZE)
endfunction()

# kv_add_folder_gtests([NAME_VAR var] [LIBS lib...] [PROGRAMS target...]): the folder's binary of
# every tests/*_test.cpp (of every *_test.cpp when called from the tests folder itself); sets VAR
# (when given) to the binary's name for further settings.
function(kv_add_folder_gtests)
  cmake_parse_arguments(ARG "" "NAME_VAR" "LIBS;PROGRAMS" ${ARGN})
  get_filename_component(here ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(here STREQUAL "tests")
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  endif()
  kv_folder_test_name(name)
  if(sources)
    kv_add_gtest(${name} SOURCES ${sources} LIBS ${ARG_LIBS} PROGRAMS ${ARG_PROGRAMS})
  endif()
  if(ARG_NAME_VAR)
    set(${ARG_NAME_VAR} ${name} PARENT_SCOPE)
  endif()
endfunction()

# kv_add_qttest(NAME src... [LIBS lib...]): a QtTest binary run on the offscreen platform. Window
# tests are not part of the sanitizer build.
function(kv_add_qttest name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  kv_register_test(${name})
endfunction()

# kv_add_folder_qttests(GLOB pattern [LIBS lib...]): one QtTest binary per tests/<pattern> file of
# the folder (each has its own QTEST_MAIN), named after the folder and the file, e.g.
# frontend_velku_velku_window_qtest.
function(kv_add_folder_qttests)
  cmake_parse_arguments(ARG "" "GLOB" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/${ARG_GLOB})
  kv_folder_test_name(folder)
  string(REGEX REPLACE "_tests$" "" folder ${folder})
  foreach(src IN LISTS sources)
    get_filename_component(stem ${src} NAME_WE)
    kv_add_qttest(${folder}_${stem} ${src} LIBS ${ARG_LIBS})
  endforeach()
endfunction()

# kv_add_benchmark(NAME src... [LIBS lib...] [OWN_MAIN]): a Google Benchmark binary that `./kv bench`
# runs. OWN_MAIN: the source has its own main (a window benchmark whose application object must end
# before main returns).
function(kv_add_benchmark name)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "LIBS" ${ARGN})
  if(NOT benchmark_FOUND OR KV_SANITIZE)
    return()
  endif()
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE benchmark::benchmark_main)
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_BENCH_BIN_DIR})
endfunction()

# kv_finish_tests(): called once at the end of the top-level list: `kv_sanitized_tests` builds every
# test binary registered with SANITIZE (and, through their dependencies, the programs they run).
function(kv_finish_tests)
  get_property(targets GLOBAL PROPERTY KV_SANITIZED_TESTS)
  add_custom_target(kv_sanitized_tests)
  if(targets)
    add_dependencies(kv_sanitized_tests ${targets})
  endif()
endfunction()
