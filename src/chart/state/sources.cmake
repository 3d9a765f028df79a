# What a chart keeps: its picture, its saved state (template, view, drawings).
target_sources(zepora_chart PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ChartDrawings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartDrawings.h
  ${CMAKE_CURRENT_LIST_DIR}/ChartPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartPicture.h
  ${CMAKE_CURRENT_LIST_DIR}/ChartState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartState.h
)
# The saved state's files (workspace, drawings) and their JSON: Qt Core only, so that a program without a
# display (the fuzz targets) reads them with the terminal's own code.
add_library(zepora_chart_state STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ChartStateJson.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawingStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawingStore.h
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WorkspaceFile.h
)
target_link_libraries(zepora_chart_state PUBLIC zepora_options zepora_core Qt6::Core)
target_link_libraries(zepora_chart PUBLIC zepora_chart_state)
