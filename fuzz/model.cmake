zepora_add_fuzzer(model_market_data ${CMAKE_CURRENT_LIST_DIR}/model_market_data.cpp zepora_model)
zepora_add_fuzzer(model_news_feed ${CMAKE_CURRENT_LIST_DIR}/model_news_feed.cpp zepora_model)
