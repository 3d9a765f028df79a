# A full repaint of a chart (three panes, board, crosshair) against bare QPainter drawing of the same
# primitives, in the same run.
if(TARGET zepora_chart)
  zepora_add_bench(chart_repaint SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_repaint.cpp LIBS zepora_chart)
endif()
# The costs of the gestures on a long history: a full repaint, a crosshair move, a scroll and a zoom step
# and a tick on the last bar, each against the full repaint of the same run.
if(TARGET zepora_chart)
  zepora_add_bench(chart_interaction SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_interaction.cpp LIBS zepora_chart)
endif()
# 50 formula alerts over 10 symbols evaluated per closed bar, against the same formulas run as chart panes.
if(TARGET zepora_chart)
  zepora_add_bench(chart_formula_alerts SOURCES ${CMAKE_CURRENT_LIST_DIR}/chart_formula_alerts.cpp LIBS zepora_chart)
endif()
