# The twelve default indicators through the interpreter against the same indicators as plain loops.
zepora_add_bench(formula_indicators SOURCES ${CMAKE_CURRENT_LIST_DIR}/formula_indicators.cpp LIBS zepora_formula)
