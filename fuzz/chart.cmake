# The workspace file: read whole or moved aside, and each saved chart's state read and written back.
zepora_add_fuzzer(chart_workspace ${CMAKE_CURRENT_LIST_DIR}/chart_workspace.cpp zepora_chart_state)
# The drawings file as the drawing store reads it, each symbol's and period's drawings written back.
zepora_add_fuzzer(chart_drawings ${CMAKE_CURRENT_LIST_DIR}/chart_drawings.cpp zepora_chart_state)
