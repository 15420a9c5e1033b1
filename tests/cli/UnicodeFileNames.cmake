# backup, diff and restore with a file and a STATE named with č ć š ž đ: each
# name must reach the file system as typed, so that a file changed under that
# name is the file the next command reads. Under wine too.
#   -DCLI=program -DRUNNER=emulator|... -DWORK=folder
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" runner "${RUNNER}")
set(name "Podešavanja čćšžđ.json")
set(state "Stanje čćšžđ ČĆŠŽĐ.bin")

function(run expected)
    execute_process(
        COMMAND ${runner} ${CLI} --simulate=${state} ${ARGN}
        WORKING_DIRECTORY ${WORK}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
    if(NOT result EQUAL expected)
        message(FATAL_ERROR "${ARGN} ended with ${result}, not ${expected}:\n${output}${errors}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

run(0 backup ${name})
foreach(made ${name} ${state})
    if(NOT EXISTS "${WORK}/${made}")
        file(GLOB present RELATIVE ${WORK} ${WORK}/*)
        message(FATAL_ERROR "\"${made}\" was not made; the folder holds: ${present}")
    endif()
endforeach()
run(0 diff ${name})

# The same file, changed where the user would change it.
file(READ "${WORK}/${name}" text)
string(REGEX REPLACE "\"relayPeriod\": [0-9]+" "\"relayPeriod\": 77" changed "${text}")
if(changed STREQUAL text)
    message(FATAL_ERROR "no relayPeriod in the backup")
endif()
file(WRITE "${WORK}/${name}" "${changed}")
run(1 diff ${name})
if(NOT output MATCHES "relayPeriod")
    message(FATAL_ERROR "diff did not name the relay period:\n${output}")
endif()
run(0 restore ${name})
run(0 diff ${name})
