# Main window and grids.
list(APPEND gui_test_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/workspace/GridsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/workspace/ExplorerTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/workspace/ConnectionStateTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/workspace/WorkspaceTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/workspace/ChartArrangementTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/workspace/NamedWorkspaceTest.cpp
)
