# The twelve default indicators through the interpreter against the same indicators as plain loops.
zepora_add_bench(formula_indicators SOURCES ${CMAKE_CURRENT_LIST_DIR}/formula_indicators.cpp LIBS zepora_formula)
# The same optimisation as the engine's kernels, so the plain loops race on equal terms.
target_compile_options(formula_indicators PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O3 -fno-trapping-math -fno-math-errno>)
# Formula texts of 64 KB to 1 MB compiled (and refused at the code-line limit): time per KB must stay flat.
zepora_add_bench(formula_compile SOURCES ${CMAKE_CURRENT_LIST_DIR}/formula_compile.cpp LIBS zepora_formula)
