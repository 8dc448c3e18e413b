# Saved keys and host methods are names the compiler checks: a misspelt saved key, a text in its
# place, a key handed to the other store's calls and a host method the table lacks must each stop
# the compiler. The right uses compile, so the others fail for their own fault (a case expecting
# "-" must compile). Run as: cmake -DCXX=... -DSOURCE=... -DWORK=... -P this file.
set(cases
  "right keys on their stores|return ProtectedPrefs::GetInt(saved::Coins) + PlainPrefs::GetInt(saved::BGM_TYPE)|-"
  "a misspelt name|return ProtectedPrefs::GetInt(saved::Coin)|is not a member of"
  "a text in place of the constant|return ProtectedPrefs::GetInt(\"Coins\")|cannot convert"
  "a plain key on the protected store|return ProtectedPrefs::GetInt(saved::BGM_TYPE)|cannot convert"
  "a protected key on the plain store|return PlainPrefs::GetInt(saved::Coins)|cannot convert"
  "a host method of the table|return HostMethods::TryCall(\"ShowVideo\", {\"R\"})|-"
  "a host method the table lacks|return HostMethods::TryCall(\"ShowVidoe\")|not a constant expression")
file(MAKE_DIRECTORY ${WORK})
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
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
    string(FIND "${out}${err}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name} fails without \"${expected}\":\n${err}")
    endif()
  endif()
endforeach()
message(STATUS "${n} cases as expected")
