# The cross-check of the mid-ranks against scipy uses the shared reference harness.
if(TARGET rank_dissimilarities_reference_test)
  target_link_libraries(rank_dissimilarities_reference_test PRIVATE kvtestharness)
endif()
