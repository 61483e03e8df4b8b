# bus_add_test(<name> LABELS <area>... SOURCES <files>... LIBS <targets>...)
# One GoogleTest executable per area; every test carries its area label.
include(GoogleTest OPTIONAL)
function(bus_add_test name)
  cmake_parse_arguments(T "" "" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main bus_flags)
  target_compile_definitions(${name} PRIVATE BUS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # A list of labels must reach the discovered tests as one escaped list, or only the first
  # label survives.
  string(REPLACE ";" "\\;" labels "${T_LABELS}")
  gtest_discover_tests(${name} PROPERTIES LABELS "${labels}" DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
endfunction()

# bus_add_bench(<name> SOURCES <files>... LIBS <targets>...)
function(bus_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main bus_flags)
  target_compile_definitions(${name} PRIVATE BUS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()
