# Writes the commit the sources are at into a header for --version, and touches the header only
# when that changes, so that a new commit rebuilds one file. Run at every build as:
#   cmake -DSOURCE=<source folder> -DOUT=<header> -P BuildCommit.cmake
execute_process(
  COMMAND git -C "${SOURCE}" describe --always --dirty --abbrev=12
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
# A source tree without its history (an unpacked archive) has no commit to name.
if(NOT status EQUAL 0 OR commit STREQUAL "")
  set(commit "unknown")
endif()
set(text "// Written by the build (cmake/BuildCommit.cmake).\n#pragma once\ninline constexpr const char* kBuildCommit = \"${commit}\";\n")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
