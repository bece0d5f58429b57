# Helpers every folder uses to declare tests and benchmarks.

# kv_register_test(TARGET): puts a test executable in the test folder and runs it under ctest with
# the environment every test expects.
function(kv_register_test name)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_TEST_BIN_DIR})
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${KV_TEST_BIN_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
    "KV_BIN_DIR=${KV_BIN_DIR};KV_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=offscreen")
endfunction()

# kv_add_gtest(NAME src... [LIBS lib...]): one GoogleTest binary, one ctest entry.
function(kv_add_gtest name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  kv_register_test(${name})
endfunction()

# kv_add_gtests(GLOB_DIR dir LIBS lib...): one binary per dir/*_test.cpp.
function(kv_add_gtests dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_test.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(stem ${src} NAME_WE)
    kv_add_gtest(${stem} ${src} LIBS ${ARG_LIBS})
  endforeach()
endfunction()

# kv_add_benchmark(NAME src... [LIBS lib...]): a Google Benchmark binary that `./kv bench` runs.
function(kv_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  if(NOT benchmark_FOUND OR KV_SANITIZE)
    return()
  endif()
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_BENCH_BIN_DIR})
endfunction()

# kv_add_engine(NAME [SOURCES src...] [PROGRAM_TESTS test...] [TEST_LIBS lib...]): an engine in
# the current folder. Its routines (SOURCES, by default every *.cpp but main.cpp) become the
# library <name>_core on kvcommon; main.cpp becomes the program NAME in the program directory;
# tests/*_test.cpp become test binaries on the core (and TEST_LIBS); bench/*_bench.cpp become
# benchmarks. PROGRAM_TESTS run the program: they are built after it and find it through the
# macro KV_<NAME>_PROGRAM.
function(kv_add_engine name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PROGRAM_TESTS;TEST_LIBS" ${ARGN})
  string(TOLOWER ${name} lower)
  set(core ${lower}_core)
  set(sources ${ARG_SOURCES})
  if(NOT sources)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  endif()
  add_library(${core} STATIC ${sources})
  target_include_directories(${core} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${core} PUBLIC kvcommon)

  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_link_libraries(${name} PRIVATE ${core})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_BIN_DIR})

  kv_add_gtests(${CMAKE_CURRENT_SOURCE_DIR}/tests LIBS ${core} ${ARG_TEST_LIBS})
  foreach(test IN LISTS ARG_PROGRAM_TESTS)
    add_dependencies(${test} ${name})
    target_compile_definitions(${test} PRIVATE KV_${name}_PROGRAM="$<TARGET_FILE:${name}>")
  endforeach()

  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*_bench.cpp)
  foreach(src IN LISTS benches)
    get_filename_component(stem ${src} NAME_WE)
    kv_add_benchmark(${stem} ${src} LIBS ${core})
  endforeach()
endfunction()

# kv_add_qttest(NAME src... [LIBS lib...]): one QtTest binary, run on the offscreen platform.
function(kv_add_qttest name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  kv_register_test(${name})
endfunction()

# kv_add_qttests(DIR LIBS lib...): one QtTest binary per DIR/*_qtest.cpp, the suffix of every
# QtTest file (GoogleTest files end in _test.cpp).
function(kv_add_qttests dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/*_qtest.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(stem ${src} NAME_WE)
    kv_add_qttest(${stem} ${src} LIBS ${ARG_LIBS})
  endforeach()
endfunction()
