# The test-only engine that runs the whole engine frame as a program, and its test's link to it.
add_executable(kv_frame_test_engine ${CMAKE_CURRENT_LIST_DIR}/frame_test_engine.cpp)
target_link_libraries(kv_frame_test_engine PRIVATE kvcommon)
set_target_properties(kv_frame_test_engine PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_TEST_BIN_DIR})
if(TARGET engine_frame_test)
  add_dependencies(engine_frame_test kv_frame_test_engine)
  target_compile_definitions(engine_frame_test PRIVATE
    KV_FRAME_TEST_ENGINE="$<TARGET_FILE:kv_frame_test_engine>")
endif()
