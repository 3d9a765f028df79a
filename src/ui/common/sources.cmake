# Shared window helpers: texts, message boxes, desktop services, translation, pictures of windows.
find_package(Qt6Keychain REQUIRED)
target_sources(zepora_ui PRIVATE
  common/ApplicationIcon.cpp
  common/ClickLabel.cpp
  common/DesktopAccessory.cpp
  common/DesktopServices.cpp
  common/FormTranslator.cpp
  common/GbkText.cpp
  common/InertDocument.cpp
  common/KeychainSecretStore.cpp
  common/LanguageSource.cpp
  common/MessageBoxes.cpp
  common/RtfText.cpp
  common/Screenshot.cpp
  common/ShippedFiles.cpp
  common/StartSwitch.cpp
  common/TerminalApplication.cpp
  common/TradingText.cpp
)
target_link_libraries(zepora_ui PUBLIC qt6keychain)
