# The terminal's push handling: every push the trading link can bring, whole or damaged.
zepora_add_fuzzer(session_push ${CMAKE_CURRENT_LIST_DIR}/session_push.cpp zepora_session)
# The price alerts file as the terminal and zepora-cli read it, read back after writing, and its alerts
# taking ticks in the alert book.
zepora_add_fuzzer(session_price_alerts ${CMAKE_CURRENT_LIST_DIR}/session_price_alerts.cpp zepora_session)
