# Configures the project with each bad build setting and expects the configure step to stop
# with the setting's own message. Run as: cmake -DSOURCE=... -DWORK=... -P this file.
set(cases
  "LANERUNNER_SECRET_KEY=short|LANERUNNER_SECRET_KEY must be exactly 12"
  "LANERUNNER_SECRET_KEY=Ln7rQ2vX9kPzz|LANERUNNER_SECRET_KEY must be exactly 12"
  "LANERUNNER_SECRET_KEY=Ln7rQ2vX9kP,|LANERUNNER_SECRET_KEY must be exactly 12"
  "LANERUNNER_CIPHER_KEY=4c52756e4b6579|LANERUNNER_CIPHER_KEY must be 16 hexadecimal digits"
  "LANERUNNER_CIPHER_IV=5269765665633g21|LANERUNNER_CIPHER_IV must be 16 hexadecimal digits"
  "LANERUNNER_MAIL_SENDER=feedback@example.com|LANERUNNER_MAIL_SENDER must be a mailbox name"
  "LANERUNNER_MAIL_DOMAIN=example.com|LANERUNNER_MAIL_DOMAIN must be an at-sign"
  "LANERUNNER_SMTP_HOST=smtp.example.com/x|LANERUNNER_SMTP_HOST must be a host name"
  "LANERUNNER_SMTP_PORT=0|LANERUNNER_SMTP_PORT must be a port number"
  "LANERUNNER_SMTP_PORT=025|LANERUNNER_SMTP_PORT must be a port number"
  "LANERUNNER_SMTP_PORT=65536|LANERUNNER_SMTP_PORT must be a port number")
set(n 0)
foreach(c IN LISTS cases)
  string(REPLACE "|" ";" parts "${c}")
  list(GET parts 0 setting)
  list(GET parts 1 expected)
  math(EXPR n "${n} + 1")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/case${n} -D${setting}
            -DLANERUNNER_TESTS=OFF -DLANERUNNER_BENCH=OFF
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(REMOVE_RECURSE ${WORK}/case${n})
  if(status EQUAL 0)
    message(FATAL_ERROR "configure accepted -D${setting}")
  endif()
  string(FIND "${out}${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "configure with -D${setting} failed without \"${expected}\":\n${err}")
  endif()
endforeach()
message(STATUS "${n} bad settings refused")
