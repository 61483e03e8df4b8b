# Fuzzing build (`cmake --preset fuzz`, clang only). Every target of this build, the engine
# libraries and our compiled-in decoders included, gets libFuzzer's coverage instrumentation
# and the address and undefined-behaviour sanitizers: a fuzz target then sees (and checks) the
# code it calls, not only its own few lines.
#
# Adding a target is one call (see tests/fuzz/CMakeLists.txt):
#   bus_add_fuzz_target(<name> SOURCES <files>... LIBS <targets>...
#                       [SEEDS <files or folders>...] [SEED_MAKER <target>] [DICT <file>]
#                       [MAX_LEN <bytes>])
# SEEDS and DICT are relative to the source folder; SEED_MAKER is a program of the build that
# writes generated seeds into the folder it is given. Each target writes a manifest
# (<build>/fuzz/<name>.target) that scripts/fuzz reads to run it; `fuzz_targets` builds all.
if(BUS_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "BUS_FUZZ needs clang (libFuzzer)")
  endif()
  # The function-type check is left out: with coverage instrumentation clang 14 cannot emit
  # its prologue data for some functions ("cannot represent a difference across sections").
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzz_targets)
endif()

function(bus_add_fuzz_target name)
  if(NOT BUS_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "DICT;MAX_LEN;SEED_MAKER" "SOURCES;LIBS;SEEDS" ${ARGN})
  if(NOT F_MAX_LEN)
    set(F_MAX_LEN 4096)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS} bus_flags)
  target_compile_definitions(${name} PRIVATE BUS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(fuzz_targets ${name})
  set(seeds "")
  foreach(seed ${F_SEEDS})
    string(APPEND seeds " '${CMAKE_SOURCE_DIR}/${seed}'")
  endforeach()
  set(maker "")
  if(F_SEED_MAKER)
    set(maker "$<TARGET_FILE:${F_SEED_MAKER}>")
    add_dependencies(fuzz_targets ${F_SEED_MAKER})
  endif()
  set(dict "")
  if(F_DICT)
    set(dict "${CMAKE_SOURCE_DIR}/${F_DICT}")
  endif()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz/${name}.target
       CONTENT "name='${name}'\nexe='$<TARGET_FILE:${name}>'\nmax_len=${F_MAX_LEN}\ndict='${dict}'\nseed_maker='${maker}'\nseeds=(${seeds})\n")
endfunction()
