# Price alerts: notifications (session bus, tray, sound), the alert list and its dialog.
find_package(Qt6 REQUIRED COMPONENTS DBus)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(CANBERRA IMPORTED_TARGET libcanberra)
endif()
target_sources(zepora_ui PRIVATE
  alerts/AlertDialog.cpp
  alerts/AlertListPage.cpp
  alerts/AlertNotifier.cpp
  alerts/AlertSound.cpp
  alerts/AlertTexts.cpp
  alerts/ChartAlerts.cpp
  alerts/FormulaAlerts.cpp
)
target_link_libraries(zepora_ui PUBLIC Qt6::DBus)
if(CANBERRA_FOUND)
  target_link_libraries(zepora_ui PRIVATE PkgConfig::CANBERRA)
  target_compile_definitions(zepora_ui PRIVATE ZEPORA_HAVE_CANBERRA)
endif()
