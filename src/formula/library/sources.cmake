target_sources(zepora_formula PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ChartTemplate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormulaFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FunctionHelp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IndicatorXml.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RawDataFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShippedResources.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TIndicator.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TIndicators.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TableExport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextUtil.cpp
)

# The shipped library file and the help text are built into the library, so every program (and the
# editor's help) has them without looking for files.
set(zepora_formula_resources ${CMAKE_CURRENT_BINARY_DIR}/library_resources.cpp)
add_custom_command(OUTPUT ${zepora_formula_resources}
  COMMAND ${CMAKE_COMMAND} -DOUT=${zepora_formula_resources}
          "-DNAMES=kChartInd=${CMAKE_CURRENT_LIST_DIR}/Chart.ind;kFunctionHelp=${CMAKE_CURRENT_LIST_DIR}/FunctionHelp.txt"
          -P ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Chart.ind ${CMAKE_CURRENT_LIST_DIR}/FunctionHelp.txt
          ${CMAKE_CURRENT_LIST_DIR}/EmbedResources.cmake
  VERBATIM)
target_sources(zepora_formula PRIVATE ${zepora_formula_resources})
