# The chart tabs: the manager of the main window's chart area, its tab pages and the chart frames.
target_sources(zepora_chart PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ChartPeriods.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/TLumChartTabSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TLumChartTabSheet.h
  ${CMAKE_CURRENT_LIST_DIR}/TLumChartXMng.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TLumChartXMng.h
  ${CMAKE_CURRENT_LIST_DIR}/TLumChartXMngLayout.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TLumChartXMngSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TfrmStockChart.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TfrmStockChart.h
  ${CMAKE_CURRENT_LIST_DIR}/TfrmStockChartTimeShare.cpp
)
