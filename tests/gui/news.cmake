# News page, news detail and the broadcast dialog.
list(APPEND gui_test_sources
  ${CMAKE_CURRENT_SOURCE_DIR}/news/NewsGridTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/news/BroadcastDialogTest.cpp
)
list(APPEND gui_test_sources ${CMAKE_CURRENT_SOURCE_DIR}/news/OutsideMarkupTest.cpp)
