# The installed layout: the programs in bin/, their shipped data in share/zepora/ (where core/Paths looks
# from bin/), the desktop entry, icons and AppStream metadata where desktops look for them; and the
# Debian package (scripts/package).
include(GNUInstallDirs)
set(ZEPORA_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/zepora)

foreach(program zepora zepora-cli zepora-formula zepora-dealer)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# Shipped files that do not come out of a build step.
install(FILES ${CMAKE_SOURCE_DIR}/src/formula/library/Chart.ind DESTINATION ${ZEPORA_INSTALL_DATA})
# Report layouts go beside the other shipped files, where the reports look them up by name.
file(GLOB report_layouts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/reports/*_cs.dat)
if(report_layouts)
  install(FILES ${report_layouts} DESTINATION ${ZEPORA_INSTALL_DATA})
endif()

# A distribution file naming a dealer on this computer with its default ports, so the installed terminal
# finds the demo dealer (zepora-dealer) without further setup. One in the user's data folder wins.
if(TARGET zepora-dealer)
  set(default_distribution ${CMAKE_BINARY_DIR}/Distribution.dst)
  add_custom_command(OUTPUT ${default_distribution}
    COMMAND zepora-dealer --write-distribution ${default_distribution} > /dev/null
    DEPENDS zepora-dealer
    COMMENT "Default distribution file")
  add_custom_target(zepora_default_distribution ALL DEPENDS ${default_distribution})
  install(FILES ${default_distribution} DESTINATION ${ZEPORA_INSTALL_DATA})
endif()

# Desktop integration. The AppStream file is installed under its component id, as AppStream tools expect.
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/zepora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/zepora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo
  RENAME org.zepora.zepora.metainfo.xml)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/zepora.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

foreach(doc README.md docs/USER-GUIDE.md)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${doc})
    install(FILES ${CMAKE_SOURCE_DIR}/${doc} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endforeach()

# The installed tree, run from a temporary prefix (it needs the whole build, as ctest runs after one).
if(TARGET zepora AND TARGET zepora-cli AND TARGET zepora-formula AND TARGET zepora-dealer)
  add_test(NAME install_tree COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-install ${CMAKE_BINARY_DIR})
  set_tests_properties(install_tree PROPERTIES TIMEOUT 300)
endif()

# The Debian package: the four programs and their data under /usr; the libraries it needs are found
# by dpkg-shlibdeps, the plug-ins and fonts Qt loads at run time are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zepora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zepora")
set(CPACK_PACKAGE_CONTACT "Zepora developers <zepora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop trading terminal with a demo dealer and command-line tools")
set(CPACK_PACKAGE_DESCRIPTION
  "Zepora is a desktop trading terminal for a dealer-run spot trading platform: streaming quotes, market and\n"
  "entry orders, stop-loss and take-profit, account figures, candlestick charts with indicators written in a\n"
  "built-in formula language. The package also holds zepora-dealer (a demo dealer), zepora-cli (a headless\n"
  "client for scripts) and zepora-formula (the formula engine on the command line).")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
include(CPack)
