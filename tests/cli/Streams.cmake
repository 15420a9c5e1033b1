# Usage errors, several imitation units and the standard streams, on every
# system (under wine for Windows): a settings file on standard output is the
# same bytes as one saved to a file, and reads back from standard input.
#   -DCLI=program -DRUNNER=emulator|... -DWORK=folder
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" runner "${RUNNER}")

function(cli expected_exit)
    execute_process(COMMAND ${runner} ${CLI} ${ARGN}
        WORKING_DIRECTORY ${WORK} ${CLI_INPUT}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
    if(NOT result EQUAL expected_exit)
        message(FATAL_ERROR "${ARGN}: exit ${result}, not ${expected_exit}:\n${output}${errors}")
    endif()
    set(output "${output}" PARENT_SCOPE)
    set(errors "${errors}" PARENT_SCOPE)
endfunction()

function(expect text where)
    string(FIND "${${where}}" "${text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "\"${text}\" not in:\n${${where}}")
    endif()
endfunction()

cli(2 --json bakup unit.json)
expect("{\"jsonVersion\":1,\"error\":{\"code\":2,\"kind\":\"usage\",\"message\":\"unknown command \\\"bakup\\\" (did you mean \\\"backup\\\"?)\"}}" output)
expect("unknown command" errors)

# The help names the reference a user of the system has.
cli(0 --help)
if(CLI MATCHES "\\.exe$")
    expect("README.md in the folder of veltrano-mini-cli.exe" output)
else()
    expect("man veltrano-mini-cli" output)
endif()

cli(0 --version --json)
expect("\"settingsVersion\":1" output)

cli(0 --simulate=units --units 2 --json list)
expect("\"serial\":\"VM8-SIM-0002\"" output)
if(NOT EXISTS ${WORK}/units/VM8-SIM-0002.bin)
    message(FATAL_ERROR "no units/VM8-SIM-0002.bin")
endif()

cli(0 --simulate backup unit.vmset.json)
cli(0 --simulate backup -)
file(WRITE ${WORK}/streamed.vmset.json "${output}")
file(READ ${WORK}/unit.vmset.json saved HEX)
file(READ ${WORK}/streamed.vmset.json streamed HEX)
foreach(text saved streamed)
    # Only the time of saving may differ (hex of "saved": "...").
    string(REGEX REPLACE "227361766564223a2022(3[0-9a-f]|2d|54|5a)*22" "(time)" ${text} "${${text}}")
endforeach()
if(NOT saved STREQUAL streamed)
    message(FATAL_ERROR "backup - differs from backup FILE")
endif()

set(CLI_INPUT INPUT_FILE ${WORK}/streamed.vmset.json)
cli(0 --simulate diff -)
expect("no difference" output)
