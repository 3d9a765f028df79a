# Account dialogs against a real dealer: password, account information, report period, dividends, fund
# page and about box.
list(APPEND gui_test_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/account/AccountTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/account/AboutBoxTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/account/AccountInfoDialogTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/account/AccountLanguageTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/account/DividendDialogTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/account/FundPageTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/account/PasswordDialogTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/account/PeriodDialogTest.cpp
)
