zepora_add_fuzzer(model_market_data ${CMAKE_CURRENT_LIST_DIR}/model_market_data.cpp zepora_model)
