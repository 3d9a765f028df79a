# News and broadcasts: the RSS news grid and its detail window, the broadcast dialog, and their wiring.
target_sources(zepora_ui PRIVATE
  news/NewsInstall.cpp
  news/TFormNewsDetail.cpp
  news/TLumRSSNewsGrid.cpp
  news/TfrmBroadcastDlg.cpp
)
