target_sources(zepora_formula PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ConditionFamily.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConditionKernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConstantFamily.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DrawingFamily.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FamilySupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MathFamily.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MathKernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatisticsFamily.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StatisticsKernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TwoArgFamily.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnsupportedFamily.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowFamily.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowKernels.cpp
)
