# Encoding and decoding a 1000-record product list against a plain copy of the same bytes.
zepora_add_bench(serial_codec_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/serial_codec_bench.cpp
  LIBS zepora_model zepora_serial)
