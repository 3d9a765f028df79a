# Order dialogs against a real dealer.
list(APPEND gui_test_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/orders/OrderDialogsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/orders/OrderDialogsScriptedTest.cpp
)
