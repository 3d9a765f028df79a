# Order dialogs: new market and pending orders, close and stop/limit change, pending-order change and delete.
target_sources(zepora_ui PRIVATE
  orders/OrderDialogs.cpp
  orders/OrderForm.cpp
  orders/OrderFormat.cpp
  orders/OrderResultPages.cpp
  orders/PriceSpinEdit.cpp
  orders/TfrmOrderNewDlg.cpp
  orders/TfrmOrderNewDlgForm.cpp
  orders/TfrmOrderNewDlgSubmit.cpp
  orders/TfrmOrderPendDlg.cpp
  orders/TfrmOrderSellDlg.cpp
  orders/TfrmOrderSellDlgActions.cpp
  orders/TfrmOrderSellDlgForm.cpp
)
