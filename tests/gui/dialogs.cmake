# Login window, entry gate, dialog base and the login window's dialogs.
list(APPEND gui_test_sources
  dialogs/BaseDialogTest.cpp
  dialogs/CommonTest.cpp
  dialogs/EntryGateTest.cpp
  dialogs/LanguageFilesTest.cpp
  dialogs/LoginWindowTest.cpp
  dialogs/RegisterDialogTest.cpp
)
