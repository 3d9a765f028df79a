# The frame splitter and decompressor, fed bytes in any chunking.
zepora_add_fuzzer(net_frame_reader ${CMAKE_CURRENT_LIST_DIR}/net_frame_reader.cpp zepora_net)
