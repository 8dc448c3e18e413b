# Product settings chosen per build. Builds that must read each other's saved data need the
# same values; see docs/builds.md, "Build settings".
# The defaults are samples, printed in docs/builds.md for anyone to read.
set(_sample_SECRET_KEY "Ln7rQ2vX9kPz")
set(_sample_CIPHER_KEY "4c52756e4b657931")
set(_sample_CIPHER_IV "5269765665633221")
set(LANERUNNER_SECRET_KEY "${_sample_SECRET_KEY}" CACHE STRING "12 ASCII characters mixed into every protected entry name")
set(LANERUNNER_CIPHER_KEY "${_sample_CIPHER_KEY}" CACHE STRING "DES key of protected values, 8 bytes as 16 hex digits")
set(LANERUNNER_CIPHER_IV "${_sample_CIPHER_IV}" CACHE STRING "DES IV of protected values, 8 bytes as 16 hex digits")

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

# A build to ship with the sample values protects nothing: anyone can decrypt and edit the saved
# progress it makes. It is allowed (test builds are made as releases too), and said loudly.
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(_samples "")
  foreach(_var SECRET_KEY CIPHER_KEY CIPHER_IV)
    string(TOLOWER "${LANERUNNER_${_var}}" _value)
    string(TOLOWER "${_sample_${_var}}" _sample)
    if(_value STREQUAL _sample)
      list(APPEND _samples LANERUNNER_${_var})
    endif()
  endforeach()
  if(_samples)
    list(JOIN _samples ", " _samples)
    message(WARNING "This ${CMAKE_BUILD_TYPE} build uses the sample ${_samples} printed in the "
      "README: they are public, so anyone can decrypt and edit the saved progress it makes. A "
      "build to publish sets its own (see README, Build settings).")
  endif()
endif()

# Feedback mail: who sends it through which server, and the domain that makes mailbox names
# full addresses (the feedback form's recipient and the customer-service labels).
set(LANERUNNER_MAIL_SENDER "lanerunner.feedback" CACHE STRING "Name part of the feedback mail's sender mailbox; also the SMTP login")
set(LANERUNNER_MAIL_DOMAIN "@example.com" CACHE STRING "Mail domain suffix: an at-sign and the mail provider's domain")
set(LANERUNNER_SMTP_HOST "smtp.example.com" CACHE STRING "SMTP server of the feedback mail")
set(LANERUNNER_SMTP_PORT "25" CACHE STRING "Port of the SMTP server")
set(LANERUNNER_SMTP_CA_BUNDLE "" CACHE STRING "PEM file of the CAs the SMTP server's certificate must chain to; empty: the platform's trust store")

if(NOT LANERUNNER_MAIL_SENDER MATCHES "^[A-Za-z0-9._+-]+$")
  message(FATAL_ERROR "LANERUNNER_MAIL_SENDER must be a mailbox name without the domain: letters, digits and ._+-")
endif()
if(NOT LANERUNNER_MAIL_DOMAIN MATCHES "^@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*$")
  message(FATAL_ERROR "LANERUNNER_MAIL_DOMAIN must be an at-sign followed by a domain, e.g. @example.com")
endif()
if(NOT LANERUNNER_SMTP_HOST MATCHES "^[A-Za-z0-9.:-]+$")
  message(FATAL_ERROR "LANERUNNER_SMTP_HOST must be a host name or an IP address")
endif()
if(NOT LANERUNNER_SMTP_PORT MATCHES "^[1-9][0-9]*$" OR LANERUNNER_SMTP_PORT LESS 1 OR LANERUNNER_SMTP_PORT GREATER 65535)
  message(FATAL_ERROR "LANERUNNER_SMTP_PORT must be a port number from 1 to 65535")
endif()
if(LANERUNNER_SMTP_CA_BUNDLE MATCHES "[\";\\\\]")
  message(FATAL_ERROR "LANERUNNER_SMTP_CA_BUNDLE must be a file path without quotes, semicolons or backslashes")
endif()

# One generated header carries the settings to the code that reads them (the protected store,
# the mail settings, the customer-service labels). It is rewritten only when a value changes.
set(LANERUNNER_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProductSettings.h.in
  ${LANERUNNER_GENERATED_DIR}/settings/ProductSettings.h @ONLY)
add_library(lr_product_settings INTERFACE)
target_include_directories(lr_product_settings INTERFACE ${LANERUNNER_GENERATED_DIR})
