# Quote frames through the link's receive path, against plain inflate of the same frames.
zepora_add_bench(net_receive_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/net_receive_bench.cpp
  LIBS zepora_net ZLIB::ZLIB Qt6::Core)
