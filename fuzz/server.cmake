# The dealer's request path (frames, blocks, records, dispatch) against a fresh store each time.
zepora_add_fuzzer(server_request_path ${CMAKE_CURRENT_LIST_DIR}/server_request_path.cpp zepora_dealer_lib)
target_include_directories(server_request_path PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# The dealer logs every connection and order on standard error: server_request_path.flags closes it for
# the run (libFuzzer's and the sanitizers' reports still come through). Run a saved input without the
# flag to see the line that names the broken rule.
