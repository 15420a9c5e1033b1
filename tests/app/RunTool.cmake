# Runs the tool as a user at a terminal would and checks what comes back.
#   PROGRAM  the tool
#   ARGS     its arguments, joined by '|' (may be empty)
#   ENV      environment changes for `cmake -E env`, joined by '|', e.g. --unset=DISPLAY
#   RUNNER   the emulator that runs it, joined by '|' (wine for the Windows build; optional)
#   EXIT     the exit code expected
#   STDOUT, STDERR  regular expressions the outputs must match (optional)
string(REPLACE "|" ";" ARGS "${ARGS}")
string(REPLACE "|" ";" ENV "${ENV}")
string(REPLACE "|" ";" RUNNER "${RUNNER}")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ${ENV} ${RUNNER} ${PROGRAM} ${ARGS}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(NOT rc STREQUAL EXIT)
    message(FATAL_ERROR "exit ${rc}, expected ${EXIT}\nstdout: ${out}\nstderr: ${err}")
endif()
if(DEFINED STDOUT AND NOT out MATCHES "${STDOUT}")
    message(FATAL_ERROR "stdout does not match '${STDOUT}':\n${out}")
endif()
if(DEFINED STDERR AND NOT err MATCHES "${STDERR}")
    message(FATAL_ERROR "stderr does not match '${STDERR}':\n${err}")
endif()
string(REGEX MATCHALL "\n" lines "${err}")
list(LENGTH lines count)
if(count GREATER 1)
    message(FATAL_ERROR "more than one line on stderr:\n${err}")
endif()
