target_sources(zepora_formula PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/FormulaText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TCompiler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TCompilerLower.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TFunclist.cpp
)
