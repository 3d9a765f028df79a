zepora_add_fuzzer(core_language_file ${CMAKE_CURRENT_LIST_DIR}/core_language_file.cpp zepora_serial)
zepora_add_fuzzer(core_user_config ${CMAKE_CURRENT_LIST_DIR}/core_user_config.cpp zepora_core)
