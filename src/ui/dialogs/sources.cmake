# Dialogs: the login window, the dialog base and the dialogs built on it.
target_sources(zepora_ui PRIVATE
  dialogs/LoginBackground.cpp
  dialogs/TfrmBaseDlgEx.cpp
  dialogs/TfrmCustRegister.cpp
  dialogs/TfrmLoginX.cpp
  dialogs/TfrmLoginXActions.cpp
  dialogs/TfrmWarningDlg.cpp
)
