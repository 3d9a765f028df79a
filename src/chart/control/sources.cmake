# The chart control: properties, engines and feeding, indicator template, view, paint, board, events.
target_sources(zepora_chart PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ChartGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OverlayGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PriceOverlay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PriceOverlayPaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TChartMenuStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TChartMenuStyle.h
  ${CMAKE_CURRENT_LIST_DIR}/TGP.h
  ${CMAKE_CURRENT_LIST_DIR}/TGPBoard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGPEngines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGPDrawing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGPEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGPHitTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGPMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGPPaint.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGPProperties.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGPTemplate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGPView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGPTimeShare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeSharePainter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TimeSharePainter.h
  ${CMAKE_CURRENT_LIST_DIR}/TradeMarkers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TradeMarkers.h
)
