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
