# Account dialogs against a real dealer: password, account information, report period, dividends, fund
# page and about box.
list(APPEND gui_test_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/account/AccountTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/account/PeriodDialogTest.cpp
)
