cmake_minimum_required(VERSION 3.25)
# A library linked without an entry in the third-party table stops the configure step, naming
# it; the table's own libraries pass. Run as: cmake -DSOURCE=... -DWORK=... -P this file.
set(project ${CMAKE_CURRENT_LIST_DIR}/unlisted)
set(cases
  "-DUNLISTED=OFF|"
  "-DUNLISTED=ON|Example::Unlisted (linked by inner)"
  "-DUNLISTED_FILE=ON|-lunlistedthing (linked by inner)")
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 setting)
  list(LENGTH parts count)
  set(expected "")
  if(count GREATER 1)
    list(GET parts 1 expected)
  endif()
  math(EXPR n "${n} + 1")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${project} -B ${WORK}/case${n} -DLANERUNNER_SOURCE=${SOURCE}
            ${setting}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(REMOVE_RECURSE ${WORK}/case${n})
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "configure ${setting} refused libraries of the table:\n${err}")
    endif()
    continue()
  endif()
  if(status EQUAL 0)
    message(FATAL_ERROR "configure ${setting} accepted a library the table does not name")
  endif()
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "configure ${setting} failed without naming \"${expected}\":\n${err}")
  endif()
endforeach()
