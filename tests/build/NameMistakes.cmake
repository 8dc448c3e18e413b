# Saved keys and host methods are names the compiler checks: a misspelt saved key, a text in its
# place, a key handed to the other store's calls and a host method the table lacks must each stop
# the compiler. The right uses compile, so the others fail for their own fault (a case expecting
# "-" must compile). Run as: cmake -DCXX=... -DSOURCE=... -DWORK=... -P this file.
# Each case: what it is @ the body of a function returning an int @ a regular expression the
# compiler's message must match (GCC's and clang's words), or "-" when it must compile.
set(cases
  "right keys on their stores@return ProtectedPrefs::GetInt(saved::Coins) + PlainPrefs::GetInt(saved::BGM_TYPE)@-"
  "a misspelt name@return ProtectedPrefs::GetInt(saved::Coin)@is not a member of|no member named"
  "a text in place of the constant@return ProtectedPrefs::GetInt(\"Coins\")@cannot convert|could not bind"
  "a plain key on the protected store@return ProtectedPrefs::GetInt(saved::BGM_TYPE)@cannot convert|no viable conversion"
  "a protected key on the plain store@return PlainPrefs::GetInt(saved::Coins)@cannot convert|no viable conversion"
  "a host method of the table@return HostMethods::TryCall(\"ShowVideo\", {\"R\"})@-"
  "a host method the table lacks@return HostMethods::TryCall(\"ShowVidoe\")@not a constant expression")
file(MAKE_DIRECTORY ${WORK})
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "@" ";" parts "${c}")
  list(GET parts 0 name)
  list(GET parts 1 body)
  list(GET parts 2 expected)
  math(EXPR n "${n} + 1")
  set(file ${WORK}/case${n}.cpp)
  file(WRITE ${file} "#include \"host/calls/HostMethods.h\"\n#include \"progress/PlainPrefs.h\"\n"
                    "#include \"progress/ProtectedPrefs.h\"\nint F() { ${body}; }\n")
  execute_process(
    COMMAND ${CXX} -std=c++20 -fsyntax-only -I${SOURCE} ${file}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expected STREQUAL "-")
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${name} does not compile:\n${err}")
    endif()
  elseif(status EQUAL 0)
    message(FATAL_ERROR "${name} compiles")
  else()
    if(NOT "${out}${err}" MATCHES "${expected}")
      message(FATAL_ERROR "${name} fails without \"${expected}\":\n${err}")
    endif()
  endif()
endforeach()
message(STATUS "${n} cases as expected")
