# Runs lupdate on the sources into a copy of the .ts files and fails when the
# copy differs from the committed files, or when any entry is unfinished or
# vanished.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${ROOT}/scripts/update-translations.sh --into ${WORK}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "update-translations.sh failed")
endif()
set(failed FALSE)
foreach(name veltrano-mini_sr veltrano-mini_en)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
        ${ROOT}/translations/${name}.ts ${WORK}/${name}.ts RESULT_VARIABLE different)
    if(different)
        execute_process(COMMAND diff -u ${ROOT}/translations/${name}.ts ${WORK}/${name}.ts)
        message(SEND_ERROR "translations/${name}.ts is not what lupdate makes of the sources: "
                           "run scripts/update-translations.sh and translate the new entries")
        set(failed TRUE)
    endif()
    file(READ ${ROOT}/translations/${name}.ts content)
    string(REGEX MATCHALL "type=\"(unfinished|vanished|obsolete)\"" open "${content}")
    list(LENGTH open count)
    if(count GREATER 0)
        message(SEND_ERROR "translations/${name}.ts has ${count} entries not finished or no longer used")
        set(failed TRUE)
    endif()
endforeach()
if(NOT failed)
    message(STATUS "translations up to date and finished")
endif()
