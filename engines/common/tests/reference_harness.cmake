# The cross-check harness shared by test binaries: data files, one reference run per batch,
# element-wise comparison. Test binaries that compare against R or scipy link kvtestharness.
add_library(kvtestharness STATIC ${CMAKE_CURRENT_LIST_DIR}/reference_harness.cpp)
target_include_directories(kvtestharness PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kvtestharness PUBLIC kvcommon GTest::gtest)

foreach(kv_harness_user IN ITEMS resemblance_reference_test coefficient_dispatch_test)
  if(TARGET ${kv_harness_user})
    target_link_libraries(${kv_harness_user} PRIVATE kvtestharness)
  endif()
endforeach()
