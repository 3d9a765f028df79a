# The trading workspace: the main window, its grids and their pieces.
target_sources(zepora_ui PRIVATE
  workspace/AccountLine.cpp
  workspace/BillFormat.cpp
  workspace/ExplorerActions.cpp
  workspace/ExplorerCharts.cpp
  workspace/ExplorerCommands.cpp
  workspace/GridPictures.cpp
  workspace/TLumAccountInfoGrid.cpp
  workspace/TLumColGrid.cpp
  workspace/TLumGridDelegate.cpp
  workspace/TLumGridModel.cpp
  workspace/TLumHistOrderGrid.cpp
  workspace/TLumOrderGridS.cpp
  workspace/TLumPendOrderGridS.cpp
  workspace/TLumRateGrid.cpp
  workspace/TfrmExplorer.cpp
  workspace/ToolPictures.cpp
  workspace/WindowPlacement.cpp
  workspace/WorkspaceKeeper.cpp
  workspace/WorkspaceLayout.cpp
)
