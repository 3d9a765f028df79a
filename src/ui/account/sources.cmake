# Account dialogs: password, account information, report period, dividends, fund page, about box.
target_sources(zepora_ui PRIVATE
  account/AccountDialogs.cpp
  account/AccountForm.cpp
  account/TfrmAbout.cpp
  account/TfrmAccountDV.cpp
  account/TfrmAccountDlgX.cpp
  account/TfrmAccountPwd.cpp
  account/TfrmAccountRpt.cpp
  account/TfrmCustFundInOut.cpp
)
