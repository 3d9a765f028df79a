# The indicator editors (formula editor, configuration dialog, text and notes dialogs) and the chart
# pane's formula commands that open them.
target_sources(zepora_chart PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ChartFormulaCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartFormulaCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/ChartFormulaMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChartFormulaMenu.h
  ${CMAKE_CURRENT_LIST_DIR}/EditorPrompts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EditorTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormulaCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormulaHighlighter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormulaHighlighter.h
  ${CMAKE_CURRENT_LIST_DIR}/FormulaLines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TEditFunc1.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TEditFunc1.h
  ${CMAKE_CURRENT_LIST_DIR}/TNotes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TNotes.h
  ${CMAKE_CURRENT_LIST_DIR}/TfrmIndContent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TfrmIndContent.h
  ${CMAKE_CURRENT_LIST_DIR}/TfrmIndicatorsCfg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TfrmIndicatorsCfg.h
  ${CMAKE_CURRENT_LIST_DIR}/TfrmIndicatorsCfgEdits.cpp
)
