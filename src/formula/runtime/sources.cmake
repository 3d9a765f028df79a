target_sources(zepora_formula PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ColorOf.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FunctionTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OperatorBatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Tbian.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextScan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGS.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGSAdjust.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGSCompile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGSNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TGSRun.cpp
)
