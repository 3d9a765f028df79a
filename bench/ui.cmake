# Ticks through the whole terminal chain (tick store, domain lists, main window and its grids, offscreen)
# against the domain chain alone, in the same run.
if(TARGET zepora_ui)
  zepora_add_bench(ui_tick_chain SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_tick_chain.cpp LIBS zepora_ui)
endif()
