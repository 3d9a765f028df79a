# Report layouts as users receive and edit them, laid out and written to the text outputs.
zepora_add_fuzzer(reports_layout ${CMAKE_CURRENT_LIST_DIR}/reports_layout.cpp zepora_reports)
