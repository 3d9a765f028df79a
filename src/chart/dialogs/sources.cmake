# The chart's own dialogs: the text tool's "添加文字" and the indicator list "对象列表".
target_sources(zepora_chart PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DialogText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogText.h
  ${CMAKE_CURRENT_LIST_DIR}/TAddStr.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TAddStr.h
  ${CMAKE_CURRENT_LIST_DIR}/TfrmChartObjs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TfrmChartObjs.h
)
