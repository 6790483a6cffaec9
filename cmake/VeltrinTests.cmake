# Every suite is reached through ctest with one label per area:
# core, wasm, shell, store, service, web, e2e.
find_package(GTest REQUIRED)

# veltrin_gtest(NAME <target> LABEL <area> SOURCES ... LIBS ...)
# Builds a GoogleTest binary and registers it as one ctest entry per test case.
function(veltrin_gtest)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main ${T_LIBS})
  include(GoogleTest)
  gtest_discover_tests(${T_NAME} PROPERTIES LABELS "${T_LABEL}" DISCOVERY_TIMEOUT 60)
endfunction()
