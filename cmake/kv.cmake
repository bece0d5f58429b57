# Helpers every folder uses to declare its engines, tests and benchmarks.
#
# Test binaries: one GoogleTest binary per folder, named after the folder (engines/common gives
# engines_common_tests), linking every *_test.cpp of its tests/ folder. One binary per folder keeps
# the link steps few and lets one reference batch serve every file of the folder; ctest runs each
# binary as one entry. QtTest files end in _qtest.cpp and make one binary each, named after the
# folder and the file. The GoogleTest binaries (Qt-free code: libraries, kernels, engines and their
# end-to-end runs) make up `kv_sanitized_tests`, the only targets the sanitizer build compiles.

# The sanitizer build compiles GoogleTest's header once and reuses it in every test binary. The
# release build does not: with a precompiled header, GCC 12 no longer treats the standard
# headers' lines as system lines and reports its known false array-bounds warnings from them.
if(KV_SANITIZE)
  add_library(kvtest_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch_anchor.cpp)
  target_link_libraries(kvtest_pch PRIVATE GTest::gtest)
  target_precompile_headers(kvtest_pch PRIVATE <gtest/gtest.h>)
endif()

# Every test runs in one locale and time zone, whatever the machine's are: numbers, dates and the
# reference programs' (R, Python) messages then read alike everywhere.
set(KV_TEST_MACHINE_ENV "LC_ALL=C.UTF-8;TZ=UTC")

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
    "${KV_TEST_MACHINE_ENV};KV_BIN_DIR=${KV_BIN_DIR};KV_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=offscreen")
  if(ARG_SANITIZE)
    set_property(TEST ${ARG_NAME} APPEND PROPERTY LABELS sanitized)
    set_property(GLOBAL APPEND PROPERTY KV_SANITIZED_TESTS ${target})
  endif()
endfunction()

# kv_folder_name(VAR DIR): the folder DIR (its tests/ folder counts as itself) relative to the
# project, with underscores for slashes: engines/common/tests gives engines_common.
function(kv_folder_name var dir)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${dir})
  string(REGEX REPLACE "(^|/)tests$" "" folder "${folder}")
  string(REPLACE "/" "_" folder "${folder}")
  set(${var} ${folder} PARENT_SCOPE)
endfunction()

# kv_add_gtest(NAME src... [LIBS lib...] [PROGRAMS target...]): one GoogleTest binary, one ctest
# entry, also built and run under the sanitizers. PROGRAMS are built before the tests run them.
function(kv_add_gtest name)
  cmake_parse_arguments(ARG "" "" "LIBS;PROGRAMS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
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

# kv_add_gtests(DIR [LIBS lib...] [PROGRAMS target...] [NAME_VAR var]): the folder's one binary
# of every DIR/*_test.cpp, named <folder>_tests; VAR (when given) receives the name, for settings
# of the caller's own (an include folder, a macro naming a program).
function(kv_add_gtests dir)
  cmake_parse_arguments(ARG "" "NAME_VAR" "LIBS;PROGRAMS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  kv_folder_name(folder ${dir})
  if(sources)
    kv_add_gtest(${folder}_tests ${sources} LIBS ${ARG_LIBS} PROGRAMS ${ARG_PROGRAMS})
  endif()
  if(ARG_NAME_VAR)
    set(${ARG_NAME_VAR} ${folder}_tests PARENT_SCOPE)
  endif()
endfunction()

# kv_add_qttest(NAME src... [LIBS lib...]): one QtTest binary, run on the offscreen platform.
# Window tests are not part of the sanitizer build.
function(kv_add_qttest name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  kv_register_test(${name})
endfunction()

# kv_add_qttests(DIR [LIBS lib...]): one QtTest binary per DIR/*_qtest.cpp, the suffix of every
# QtTest file (GoogleTest files end in _test.cpp), named after the folder and the file:
# frontend/velku/tests/velku_window_qtest.cpp gives frontend_velku_velku_window_qtest.
function(kv_add_qttests dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_qtest.cpp)
  kv_folder_name(folder ${dir})
  foreach(src IN LISTS tests)
    get_filename_component(stem ${src} NAME_WE)
    kv_add_qttest(${folder}_${stem} ${src} LIBS ${ARG_LIBS})
  endforeach()
endfunction()

# kv_add_screenshot(NAME src [LIBS lib...] [ARGS arg...]): a program that draws windows and saves
# them as pictures, run under xvfb-run (where it is installed) with ARGS on a virtual X display.
# It finds the program folder and the sources through KV_BIN_DIR and KV_SOURCE_DIR; the pictures
# go to the build's screenshots/ folder.
function(kv_add_screenshot name source)
  cmake_parse_arguments(ARG "" "" "LIBS;ARGS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kvfronttesting Qt6::Test)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_TEST_BIN_DIR})
  find_program(KV_XVFB_RUN xvfb-run)
  if(NOT KV_XVFB_RUN)
    return()
  endif()
  add_test(NAME ${name}
           COMMAND ${KV_XVFB_RUN} -a -s "-screen 0 1280x900x24" $<TARGET_FILE:${name}> ${ARG_ARGS}
           WORKING_DIRECTORY ${KV_TEST_BIN_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "${KV_TEST_MACHINE_ENV};KV_BIN_DIR=${KV_BIN_DIR};KV_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=xcb")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/screenshots)
endfunction()

# kv_add_end_to_end(TARGET SCREENSHOTS name PROGRAMS program...): the end-to-end runs of a window
# program's test TARGET, which start the real engines through KVCONSOLE (label e2e); the programs
# named that are built here are built first, and the converter Mirbos where its folder is there.
# A second entry, named SCREENSHOTS, runs them on a virtual X display and saves the windows as
# pictures in screenshots/. Nothing when the test is not built.
function(kv_add_end_to_end target)
  cmake_parse_arguments(ARG "" "SCREENSHOTS" "PROGRAMS" ${ARGN})
  if(NOT TARGET ${target})
    return()
  endif()
  foreach(program KVCONSOLE ${ARG_PROGRAMS})
    if(TARGET ${program})
      add_dependencies(${target} ${program})
    endif()
  endforeach()
  # The converter's folder comes after the front-ends; a dependency may name a target defined later.
  if(EXISTS ${CMAKE_SOURCE_DIR}/converter/mirbos/CMakeLists.txt)
    add_dependencies(${target} Mirbos)
  endif()
  set_tests_properties(${target} PROPERTIES LABELS e2e TIMEOUT 300)
  if(KV_XVFB_RUN)
    add_test(NAME ${ARG_SCREENSHOTS}
             COMMAND ${KV_XVFB_RUN} -a -s "-screen 0 1280x900x24" $<TARGET_FILE:${target}>
             WORKING_DIRECTORY ${KV_TEST_BIN_DIR})
    set_tests_properties(${ARG_SCREENSHOTS} PROPERTIES LABELS e2e TIMEOUT 300 ENVIRONMENT
      "${KV_TEST_MACHINE_ENV};KV_BIN_DIR=${KV_BIN_DIR};KV_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=xcb;KV_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots")
  endif()
endfunction()

# kv_add_benchmark(NAME src... [LIBS lib...] [OWN_MAIN]): a Google Benchmark binary that
# `./kv bench` runs. OWN_MAIN: the source has its own main (a window benchmark whose application
# object must end before main returns).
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

# kv_add_engine(NAME [SOURCES src...] [KERNELS src...] [TEST_LIBS lib...]): an engine in the
# current folder. KERNELS, the engine's computations, become the library <name>_kernels on kvnumeric
# alone, so they cannot reach the record layer. Its other routines (SOURCES, by default every *.cpp
# but the program's) become the library <name>_core on kvcommon and the kernels; the program NAME in
# the program directory is built from <name>_main.cpp, which holds main() and is left out of the
# core; tests/*_test.cpp become the folder's test binary on the core (and TEST_LIBS), built after
# the program, which the tests find through the macro KV_<NAME>_PROGRAM; bench/*_bench.cpp become
# benchmarks.
function(kv_add_engine name)
  cmake_parse_arguments(ARG "" "" "SOURCES;KERNELS;TEST_LIBS" ${ARGN})
  string(TOLOWER ${name} lower)
  set(core ${lower}_core)
  set(sources ${ARG_SOURCES})
  set(program ${CMAKE_CURRENT_SOURCE_DIR}/${lower}_main.cpp)
  if(NOT sources)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  list(REMOVE_ITEM sources ${program})
  if(ARG_KERNELS)
    list(TRANSFORM ARG_KERNELS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(REMOVE_ITEM sources ${ARG_KERNELS})
    # The engine's computations, as pure as numeric/: they see numbers and spans, never records.
    add_library(${lower}_kernels STATIC ${ARG_KERNELS})
    target_include_directories(${lower}_kernels PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${lower}_kernels PUBLIC kvnumeric)
  endif()
  # An engine whose every routine is a kernel or the program has a core of links alone (an
  # interface library: link to it with INTERFACE, as to any other core with PUBLIC).
  set(scope PUBLIC)
  if(sources)
    add_library(${core} STATIC ${sources})
  else()
    add_library(${core} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${core} ${scope} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${core} ${scope} kvcommon)
  if(ARG_KERNELS)
    target_link_libraries(${core} ${scope} ${lower}_kernels)
  endif()

  add_executable(${name} ${program})
  target_link_libraries(${name} PRIVATE ${core})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_BIN_DIR})

  kv_add_gtests(${CMAKE_CURRENT_SOURCE_DIR}/tests LIBS ${core} ${ARG_TEST_LIBS} PROGRAMS ${name}
                NAME_VAR tests)
  if(TARGET ${tests})
    target_compile_definitions(${tests} PRIVATE KV_${name}_PROGRAM="$<TARGET_FILE:${name}>")
  endif()

  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*_bench.cpp)
  foreach(src IN LISTS benches)
    get_filename_component(stem ${src} NAME_WE)
    kv_add_benchmark(${stem} ${src} LIBS ${core})
  endforeach()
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

# kv_finish_programs(): called once at the end of the top-level list: `kv_programs` builds what a
# user starts and nothing else: every executable left in the program directory (the engines,
# KVCONSOLE, the window programs), the files copied beside them and the help pages. Tests,
# screenshot programs and benchmarks set their own output folders and are left out; so are the
# test engines, which go to the test folder. `./kv run` builds this target alone.
function(kv_finish_programs)
  set(programs)
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending dir)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirs})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        get_target_property(out ${target} RUNTIME_OUTPUT_DIRECTORY)
        if(out STREQUAL KV_BIN_DIR)
          list(APPEND programs ${target})
        endif()
      endif()
    endforeach()
  endwhile()
  add_custom_target(kv_programs)
  add_dependencies(kv_programs ${programs})
  if(TARGET kv_help_pages)
    add_dependencies(kv_programs kv_help_pages)
  endif()
endfunction()
