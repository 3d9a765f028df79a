# Flags every target of the project's own code carries: C++20, warnings as errors.
add_library(zepora_options INTERFACE)
target_compile_features(zepora_options INTERFACE cxx_std_20)
target_compile_options(zepora_options INTERFACE
  -Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers)
target_compile_definitions(zepora_options INTERFACE ZEPORA_VERSION="${PROJECT_VERSION}")
target_include_directories(zepora_options INTERFACE ${CMAKE_SOURCE_DIR}/src)

if(ZEPORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(ZEPORA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# A GoogleTest executable of one layer's tests: zepora_add_test(NAME SOURCES... LIBS...)
function(zepora_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE zepora_options GTest::gtest GTest::gtest_main ${T_LIBS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZEPORA_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
