# Applied to every target of the project through lanerunner_target().
add_library(lanerunner_warnings INTERFACE)
target_compile_options(lanerunner_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
  -Wimplicit-fallthrough -Wno-missing-field-initializers)
# clang (the fuzz build) spells it otherwise.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(lanerunner_warnings INTERFACE -Wshadow=local)
endif()
if(LANERUNNER_WERROR)
  target_compile_options(lanerunner_warnings INTERFACE -Werror)
endif()
# GCC 12 at -O3 reports overlapping copies inside its own std::string concatenation that
# cannot happen (a known false alarm); it stays a warning there rather than failing the build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(lanerunner_warnings INTERFACE -Wno-error=restrict)
endif()

# A seeded run must repeat exactly on every target. GCC fuses a * b + c into one rounding
# (fused multiply-add) wherever the target has the instruction, arm64 always, x86-64 only when
# told to: the same code would then compute other floats on a phone than on the desktop.
add_library(lanerunner_floats INTERFACE)
target_compile_options(lanerunner_floats INTERFACE -ffp-contract=off)

add_library(lanerunner_sanitizers INTERFACE)
# Fuzz targets (clang): every library gets libFuzzer's coverage instrumentation.
if(LANERUNNER_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "LANERUNNER_FUZZ needs clang (libFuzzer): use the \"fuzz\" preset")
  endif()
  target_compile_options(lanerunner_sanitizers INTERFACE -fsanitize=fuzzer-no-link)
endif()
if(LANERUNNER_SANITIZE)
  target_compile_options(lanerunner_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(lanerunner_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

function(lanerunner_target target)
  target_link_libraries(${target} PRIVATE lanerunner_warnings lanerunner_floats lanerunner_sanitizers)
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
