# libFuzzer targets, built with clang whichever compiler builds the rest, and
# run in CTest for a time budget in seconds from a fixed seed.
#
#   vms_add_fuzzer(<name>
#                  SOURCES <fuzzer sources...>
#                  LIBRARIES <our static libraries...>
#                  [SECONDS <budget>] [ARGS <more libFuzzer options...>])
#
# A budget in seconds rather than a count of inputs: a count small enough
# for CI stops long before the fuzzer reaches a deep fault (the settings
# reader's number overflow took some 330,000 inputs), while seconds use what
# the machine gives. Keep the sum of all budgets within about four minutes.
#
# The fuzzer's sources are compiled together with every source of the listed
# libraries, and of the libraries of ours they link, all instrumented
# (-fsanitize=fuzzer,address,undefined). Imported libraries contribute only
# their include folders, so a library for fuzzing should be header-only or
# pure C++ of ours. The test is called fuzz.<name>. Without clang++, or when
# cross-compiling, nothing is added.

option(VMS_WITH_FUZZ "Build the libFuzzer targets with clang and run them in CTest" ON)
set(VMS_FUZZ_SECONDS 30 CACHE STRING "Seconds each fuzzer runs in CTest, unless it names its own")

set(VMS_FUZZ_CLANGXX "")
if(VMS_WITH_FUZZ AND NOT CMAKE_CROSSCOMPILING)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        set(VMS_FUZZ_CLANGXX ${CMAKE_CXX_COMPILER})
    else()
        find_program(VMS_FUZZ_CLANGXX_PROGRAM NAMES clang++ clang++-16 clang++-15 clang++-14)
        if(VMS_FUZZ_CLANGXX_PROGRAM)
            set(VMS_FUZZ_CLANGXX ${VMS_FUZZ_CLANGXX_PROGRAM})
        endif()
    endif()
    # clang without its runtime (libclang-rt) cannot link a fuzzer.
    if(VMS_FUZZ_CLANGXX AND NOT DEFINED VMS_FUZZ_CLANG_LINKS)
        set(check ${CMAKE_BINARY_DIR}/CMakeFiles/libfuzzer-check)
        file(WRITE ${check}.cpp "#include <cstddef>\n#include <cstdint>\n"
             "extern \"C\" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) "
             "{ return 0; }\n")
        execute_process(COMMAND ${VMS_FUZZ_CLANGXX} -fsanitize=fuzzer ${check}.cpp -o ${check}
                        RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
        if(result EQUAL 0)
            set(VMS_FUZZ_CLANG_LINKS ON CACHE INTERNAL "")
        else()
            set(VMS_FUZZ_CLANG_LINKS OFF CACHE INTERNAL "")
        endif()
    endif()
    if(NOT VMS_FUZZ_CLANGXX OR NOT VMS_FUZZ_CLANG_LINKS)
        set(VMS_FUZZ_CLANGXX "")
        message(STATUS "No clang++ with libFuzzer: the fuzzers are left out")
    endif()
endif()

# Sources and include folders of `target` and of our libraries it links.
function(_vms_fuzz_collect target sources_var includes_var seen_var)
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
        set(target ${aliased})
    endif()
    if(target IN_LIST ${seen_var})
        return()
    endif()
    list(APPEND ${seen_var} ${target})
    set(sources ${${sources_var}})
    set(includes ${${includes_var}})

    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    get_target_property(dirs ${target} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(dir IN LISTS dirs)
        if(dir AND NOT dir MATCHES "^\\$<")
            list(APPEND includes ${dir})
        endif()
    endforeach()
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(own ${target} SOURCES)
        get_target_property(dir ${target} SOURCE_DIR)
        foreach(source IN LISTS own)
            if(NOT IS_ABSOLUTE ${source})
                set(source ${dir}/${source})
            endif()
            list(APPEND sources ${source})
        endforeach()
        get_target_property(links ${target} LINK_LIBRARIES)
    else()
        get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    endif()
    foreach(link IN LISTS links)
        if(TARGET ${link})
            _vms_fuzz_collect(${link} sources includes ${seen_var})
        endif()
    endforeach()

    set(${sources_var} ${sources} PARENT_SCOPE)
    set(${includes_var} ${includes} PARENT_SCOPE)
    set(${seen_var} ${${seen_var}} PARENT_SCOPE)
endfunction()

function(vms_add_fuzzer name)
    cmake_parse_arguments(FUZZ "" "SECONDS" "SOURCES;LIBRARIES;ARGS" ${ARGN})
    if(NOT VMS_FUZZ_CLANGXX)
        return()
    endif()
    if(NOT FUZZ_SECONDS)
        set(FUZZ_SECONDS ${VMS_FUZZ_SECONDS})
    endif()

    set(sources)
    foreach(source IN LISTS FUZZ_SOURCES)
        if(NOT IS_ABSOLUTE ${source})
            set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
        endif()
        list(APPEND sources ${source})
    endforeach()
    set(includes)
    set(seen)
    foreach(library IN LISTS FUZZ_LIBRARIES)
        _vms_fuzz_collect(${library} sources includes seen)
    endforeach()
    list(REMOVE_DUPLICATES sources)
    list(REMOVE_DUPLICATES includes)

    set(compiled ${sources})
    list(FILTER compiled INCLUDE REGEX "\\.(cpp|cc|cxx|c)$")
    list(TRANSFORM includes PREPEND "-I")

    # Beside the target of that name, not in its place.
    set(binary ${CMAKE_CURRENT_BINARY_DIR}/clang/${name})
    add_custom_command(
        OUTPUT ${binary}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/clang
        COMMAND ${VMS_FUZZ_CLANGXX} -std=c++20 -g -O1 -fno-omit-frame-pointer
                -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
                ${includes} ${compiled} -o ${binary}
        DEPENDS ${sources}
        COMMENT "Building the fuzzer ${name} with clang"
        VERBATIM COMMAND_EXPAND_LISTS)
    add_custom_target(${name} ALL DEPENDS ${binary})

    # Crash files land in the build folder, never in the sources.
    add_test(NAME fuzz.${name}
             COMMAND ${binary} -max_total_time=${FUZZ_SECONDS} -seed=1
                     -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/ ${FUZZ_ARGS}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    math(EXPR timeout "${FUZZ_SECONDS} + 120")
    set_tests_properties(fuzz.${name} PROPERTIES TIMEOUT ${timeout})
endfunction()
