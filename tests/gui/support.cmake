# GUI test fixtures: a real zepora-dealer in a temporary home, pre-answered message boxes, widget lookup.
list(APPEND gui_test_sources
  support/GuiHarness.cpp
)

# The test executable is made after the parts are read; its links to the fixtures' helpers and the
# programs it starts are added once it exists.
function(zepora_gui_support_wire)
  target_link_libraries(gui_tests PRIVATE zepora_test_support)
  # Both "gui/support/GuiHarness.h" and "support/GuiHarness.h" name the fixtures.
  target_include_directories(gui_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  set(defs ZEPORA_SOURCE_ROOT="${CMAKE_SOURCE_DIR}")
  if(TARGET zepora-dealer)
    list(APPEND defs ZEPORA_DEALER_PATH="$<TARGET_FILE:zepora-dealer>")
    add_dependencies(gui_tests zepora-dealer)
  endif()
  if(TARGET zepora)
    # Built with everything else; a test that finds no program skips (or fails in CI).
    list(APPEND defs ZEPORA_TERMINAL_PATH="$<TARGET_FILE:zepora>")
  endif()
  target_compile_definitions(gui_tests PRIVATE ${defs})
endfunction()
cmake_language(DEFER CALL zepora_gui_support_wire)
