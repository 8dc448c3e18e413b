# Configures a release build with the sample cipher settings, which must say so, and one with its
# own, which must not. Run as: cmake -DSOURCE=... -DWORK=... -P this file.
set(warning "uses the sample LANERUNNER_SECRET_KEY, LANERUNNER_CIPHER_KEY, LANERUNNER_CIPHER_IV")
foreach(own OFF ON)
  set(settings "")
  if(own)
    set(settings -DLANERUNNER_SECRET_KEY=Qz8wPl3mXc7a -DLANERUNNER_CIPHER_KEY=0f1e2d3c4b5a6978
                 -DLANERUNNER_CIPHER_IV=8796a5b4c3d2e1f0)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/own-${own} -DCMAKE_BUILD_TYPE=Release
            ${settings} -DLANERUNNER_TESTS=OFF -DLANERUNNER_BENCH=OFF
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(REMOVE_RECURSE ${WORK}/own-${own})
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configure failed:\n${err}")
  endif()
  string(REPLACE "\n" " " said "${out}${err}")
  string(REGEX REPLACE " +" " " said "${said}")
  string(FIND "${said}" "${warning}" at)
  if(own AND NOT at EQUAL -1)
    message(FATAL_ERROR "a release build with its own settings was told they are the samples")
  elseif(NOT own AND at EQUAL -1)
    message(FATAL_ERROR "a release build with the sample settings was not told:\n${err}")
  endif()
endforeach()
message(STATUS "the sample settings are told of in a release build")
