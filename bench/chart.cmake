# A full repaint of a chart (three panes, board, crosshair) against bare QPainter drawing of the same
# primitives, in the same run.
if(TARGET zepora_chart)
  zepora_add_bench(chart_repaint SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_repaint.cpp LIBS zepora_chart)
endif()
