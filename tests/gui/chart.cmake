# The chart area of the main window against a real dealer.
list(APPEND gui_test_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/chart/ChartWindowTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/chart/ChartTradingTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/chart/ChartDrawingsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/chart/ChartAlertsTest.cpp
)
