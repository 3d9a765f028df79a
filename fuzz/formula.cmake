# Formula text and bars straight into the compiler and the runtime.
zepora_add_fuzzer(formula_engine ${CMAKE_CURRENT_LIST_DIR}/formula_engine.cpp zepora_formula)
