# Product settings chosen per build. Builds that must read each other's saved data need the
# same values; see README "Build settings".
set(LANERUNNER_SECRET_KEY "Ln7rQ2vX9kPz" CACHE STRING "12 ASCII characters mixed into every protected entry name")
set(LANERUNNER_CIPHER_KEY "4c52756e4b657931" CACHE STRING "DES key of protected values, 8 bytes as 16 hex digits")
set(LANERUNNER_CIPHER_IV "5269765665633221" CACHE STRING "DES IV of protected values, 8 bytes as 16 hex digits")

string(LENGTH "${LANERUNNER_SECRET_KEY}" _len)
# No ';': CMake would split the value into a list on its way to the compiler.
if(NOT _len EQUAL 12 OR NOT LANERUNNER_SECRET_KEY MATCHES "^[A-Za-z0-9_.:!?@#$%&*+=/-]+$")
  message(FATAL_ERROR "LANERUNNER_SECRET_KEY must be exactly 12 ASCII letters, digits or _.:!?@#$%&*+=/-")
endif()
foreach(_var LANERUNNER_CIPHER_KEY LANERUNNER_CIPHER_IV)
  if(NOT ${_var} MATCHES "^[0-9A-Fa-f]+$")
    message(FATAL_ERROR "${_var} must be 16 hexadecimal digits (8 bytes)")
  endif()
  string(LENGTH "${${_var}}" _len)
  if(NOT _len EQUAL 16)
    message(FATAL_ERROR "${_var} must be 16 hexadecimal digits (8 bytes), got ${_len}")
  endif()
endforeach()
