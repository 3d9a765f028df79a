# Price alerts: desktop notifications on a private session bus, the alert list and dialog.
find_package(Qt6 REQUIRED COMPONENTS DBus)
list(APPEND gui_test_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/alerts/AlertNotifierTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/alerts/AlertListTest.cpp
)
list(APPEND gui_test_libs Qt6::DBus)
