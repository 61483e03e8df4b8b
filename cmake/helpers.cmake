# bus_add_test(<name> LABELS <area>... SOURCES <files>... LIBS <targets>...)
# One GoogleTest executable per area; every test carries its area label.
include(GoogleTest OPTIONAL)
function(bus_add_test name)
  cmake_parse_arguments(T "" "" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main bus_flags)
  target_compile_definitions(${name} PRIVATE BUS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Discovery passes its properties on as one flat list, so a second label would be read as a
  # property name: the tests get the first label there, and every label from an include file
  # that runs after the discovered tests are defined.
  list(GET T_LABELS 0 first_label)
  gtest_discover_tests(${name} PROPERTIES LABELS "${first_label}" DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  list(LENGTH T_LABELS label_count)
  if(label_count GREATER 1)
    set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${labels_file}
      "if(${name}_TESTS)\n"
      "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  endif()
endfunction()

# bus_add_bench(<name> SOURCES <files>... LIBS <targets>...)
function(bus_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main bus_flags)
  target_compile_definitions(${name} PRIVATE BUS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()
