# Formula text and bars straight into the compiler and the runtime.
zepora_add_fuzzer(formula_engine ${CMAKE_CURRENT_LIST_DIR}/formula_engine.cpp zepora_formula)
# The library document and the raw-data file decoders.
zepora_add_fuzzer(formula_files ${CMAKE_CURRENT_LIST_DIR}/formula_files.cpp zepora_formula)
# Random formulas with drawing functions on random bars, painted into a small image.
zepora_add_fuzzer(formula_paint ${CMAKE_CURRENT_LIST_DIR}/formula_paint.cpp zepora_formula_paint)
# The indicator library document read, its indicators compiled and run, written and read back.
zepora_add_fuzzer(formula_library ${CMAKE_CURRENT_LIST_DIR}/formula_library.cpp zepora_formula)
# The chart template's names looked up in the shipped library and their indicators compiled and run.
zepora_add_fuzzer(formula_chart_template ${CMAKE_CURRENT_LIST_DIR}/formula_chart_template.cpp zepora_formula)
