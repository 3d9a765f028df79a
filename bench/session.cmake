# Sign-in plus the nine-step session load against a real zepora-dealer holding 500 products, 200 open
# positions and 50 pending orders, against nine bare echo round trips on one signed-in connection.
if(TARGET zepora-dealer AND TARGET zepora_test_support)
  zepora_add_bench(session_load SOURCES ${CMAKE_CURRENT_LIST_DIR}/session_load.cpp
    LIBS zepora_session zepora_dealer_lib zepora_test_support Qt6::Core Qt6::Network)
  add_dependencies(session_load zepora-dealer)
  target_compile_definitions(session_load PRIVATE ZEPORA_DEALER="$<TARGET_FILE:zepora-dealer>")
endif()
# 200,000 ticks through the domain chain with 10,000 price alerts over 50 symbols, against none.
zepora_add_bench(session_alert_ticks SOURCES ${CMAKE_CURRENT_LIST_DIR}/session_alert_ticks.cpp
  LIBS zepora_session Qt6::Core)
