# Runs a Qt test program under the cross build's emulator with its log in a
# file, then prints the log: under wine a Qt test's own standard output is
# lost, while the file arrives whole.
#   -DRUNNER=emulator|... -DPROGRAM=test.exe [-DARGS=arg|...] -DLOG=file
string(REPLACE "|" ";" runner "${RUNNER}")
string(REPLACE "|" ";" arguments "${ARGS}")
file(REMOVE ${LOG})
execute_process(
    COMMAND ${runner} ${PROGRAM} ${arguments} -platform offscreen -o ${LOG},txt
    RESULT_VARIABLE result)
if(EXISTS ${LOG})
    file(READ ${LOG} log)
    message("${log}")
endif()
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
