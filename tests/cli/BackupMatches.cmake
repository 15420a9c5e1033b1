# Runs `veltrano-mini-cli --simulate=STATE backup FILE` on a copy of a unit's
# memory image and compares FILE with the backup the Linux build made of the
# same image; only the time of saving may differ. Used by the Linux and the
# Windows build alike, so both write the same settings from the same state.
#   -DCLI=program -DRUNNER=emulator|... -DSTATE=image -DEXPECTED=file -DWORK=folder
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# The run writes the image back at its end: it gets a copy.
file(COPY_FILE ${STATE} ${WORK}/unit.state)
string(REPLACE "|" ";" runner "${RUNNER}")
# Names relative to the folder: no Unix path reaches a Windows program.
execute_process(
    COMMAND ${runner} ${CLI} --simulate=unit.state backup unit.vmset.json
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "backup ended with ${result}:\n${output}${errors}")
endif()
file(READ ${WORK}/unit.vmset.json written)
file(READ ${EXPECTED} expected)
foreach(text written expected)
    string(REGEX REPLACE "\"saved\": \"[^\"]*\"" "\"saved\": \"(time)\"" ${text} "${${text}}")
endforeach()
if(NOT written STREQUAL expected)
    message(FATAL_ERROR "${WORK}/unit.vmset.json differs from ${EXPECTED}")
endif()
file(READ ${WORK}/unit.state image HEX)
file(READ ${STATE} original HEX)
if(NOT image STREQUAL original)
    message(FATAL_ERROR "a backup changed the unit's memory")
endif()
