# The cross-checks of the mixed-data, generalized distance and ordinal coefficients use the
# shared reference harness.
foreach(kv_reference_user IN ITEMS mixed_data_reference_test distance_rank_reference_test)
  if(TARGET ${kv_reference_user})
    target_link_libraries(${kv_reference_user} PRIVATE kvtestharness)
  endif()
endforeach()
