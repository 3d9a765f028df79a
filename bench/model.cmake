# The tick path through the domain model, against parsing the same tick records alone.
zepora_add_bench(model_tick_path SOURCES ${CMAKE_CURRENT_LIST_DIR}/model_tick_path.cpp LIBS zepora_model)
