# The plain packed Jacobi as a small library: the eigen-analysis test and its benchmark compare
# the fast routine with it.
add_library(kvjacobireference STATIC ${CMAKE_CURRENT_LIST_DIR}/jacobi_packed_reference.cpp)
target_include_directories(kvjacobireference PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(kvjacobireference PUBLIC kvcommon)
target_link_libraries(jacobi_eigen_test PRIVATE kvjacobireference)

