# What a chart keeps: its picture, its saved state (template, view, drawings).
target_sources(zepora_chart PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ChartDrawings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartDrawings.h
  ${CMAKE_CURRENT_LIST_DIR}/ChartPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartPicture.h
  ${CMAKE_CURRENT_LIST_DIR}/ChartState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartState.h
  ${CMAKE_CURRENT_LIST_DIR}/DrawingStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawingStore.h
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceFile.h
)
