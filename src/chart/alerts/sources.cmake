# Formula alerts: their conditions run over the bar series as chart panes run their indicators.
target_sources(zepora_chart PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FormulaAlertFeed.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormulaAlertFeed.h
)
