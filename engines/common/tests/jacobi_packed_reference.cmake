# The plain packed Jacobi as a small library: the eigen-analysis test and its benchmark compare
# the fast routine with it.
add_library(kvjacobireference STATIC ${CMAKE_CURRENT_LIST_DIR}/jacobi_packed_reference.cpp)
target_include_directories(kvjacobireference PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kvjacobireference PUBLIC kvcommon)
target_link_libraries(jacobi_eigen_test PRIVATE kvjacobireference)

# Benchmarks are declared after the test fragments, so the benchmark is linked once the folder
# has been read (it does not exist without Google Benchmark or in the sanitizer build).
function(kv_link_jacobi_reference_to_bench)
  if(TARGET jacobi_bench)
    target_link_libraries(jacobi_bench PRIVATE kvjacobireference)
  endif()
endfunction()
cmake_language(DEFER CALL kv_link_jacobi_reference_to_bench)
