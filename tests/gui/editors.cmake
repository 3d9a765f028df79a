# The indicator editors and the chart pane's formula commands.
list(APPEND gui_test_sources
  editors/EditorHarness.cpp
  editors/FormulaEditorTest.cpp
  editors/IndicatorDialogsTest.cpp
  editors/IndicatorSettingsTest.cpp
  editors/ChartFormulaCommandsTest.cpp
  editors/EditorLanguageTest.cpp
)
