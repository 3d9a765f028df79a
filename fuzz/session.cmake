# The terminal's push handling: every push the trading link can bring, whole or damaged.
zepora_add_fuzzer(session_push ${CMAKE_CURRENT_LIST_DIR}/session_push.cpp zepora_session)
