# What a chart keeps: its picture, its saved state (template, view, drawings).
target_sources(zepora_chart PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ChartPicture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartPicture.h
)
