# Account reports against a real dealer: gathering behind the progress dialog, the preview and its
# exports, and zepora-cli statement writing the same figures.
list(APPEND gui_test_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/reports/ReportPreviewTest.cpp
  ${CMAKE_SOURCE_DIR}/src/app/ReportsInstall.cpp
)
list(APPEND gui_test_libs zepora_reports_preview)

function(zepora_gui_reports_wire)
  set(layouts "${CMAKE_SOURCE_DIR}/data/reports")
  target_compile_definitions(gui_tests PRIVATE ZEPORA_REPORT_LAYOUTS="${layouts}")
  if(TARGET zepora-cli)
    target_compile_definitions(gui_tests PRIVATE ZEPORA_CLI_PATH="$<TARGET_FILE:zepora-cli>")
    add_dependencies(gui_tests zepora-cli)
  endif()
endfunction()
cmake_language(DEFER CALL zepora_gui_reports_wire)
