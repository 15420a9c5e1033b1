# Each library exports an include folder of its own in the build tree that
# holds only its headers, under the path the code includes them by
# ("link/Requests.h" -> include/vms_link/link/Requests.h, a symbolic link to
# src/link/Requests.h). A target so sees the headers of the libraries it
# links and no others: a header of a layer it does not stand on fails to
# compile. The links are made at configure time on the build machine, the
# Windows cross build included.
#
#   vms_include_root(<target> <PUBLIC|PRIVATE|INTERFACE>
#                    [EXCEPT <subfolders that other libraries own>...]
#                    [FILES <headers>...])
#
# Without FILES the whole folder of the calling CMakeLists.txt is the
# target's, less the EXCEPT subfolders; with FILES only the headers named.

function(_vms_mirror_headers source destination except)
    file(MAKE_DIRECTORY ${destination})
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${source} ${source}/*)
    foreach(entry IN LISTS entries)
        if(IS_DIRECTORY ${source}/${entry})
            if(entry IN_LIST except)
                continue()
            endif()
            set(inner)
            foreach(path IN LISTS except)
                if(path MATCHES "^${entry}/(.+)$")
                    list(APPEND inner ${CMAKE_MATCH_1})
                endif()
            endforeach()
            if(inner)
                _vms_mirror_headers(${source}/${entry} ${destination}/${entry} "${inner}")
            else()
                file(CREATE_LINK ${source}/${entry} ${destination}/${entry} SYMBOLIC)
            endif()
        elseif(entry MATCHES "\\.h$")
            file(CREATE_LINK ${source}/${entry} ${destination}/${entry} SYMBOLIC)
        endif()
    endforeach()
endfunction()

function(vms_include_root target scope)
    cmake_parse_arguments(ROOT "" "" "EXCEPT;FILES" ${ARGN})
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    # Anew at every configure, so that a header moved away is gone here too
    # (symbolic links are removed, never followed).
    file(REMOVE_RECURSE ${root})
    if(ROOT_FILES)
        foreach(header IN LISTS ROOT_FILES)
            if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${header})
                message(FATAL_ERROR "vms_include_root(${target}): no ${folder}/${header}")
            endif()
            get_filename_component(parent ${root}/${folder}/${header} DIRECTORY)
            file(MAKE_DIRECTORY ${parent})
            file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header}
                 SYMBOLIC)
        endforeach()
    elseif(ROOT_EXCEPT)
        _vms_mirror_headers(${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} "${ROOT_EXCEPT}")
    else()
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
endfunction()

# The Qt code generators run for the targets that use Qt, and only there.
function(vms_qt_target target)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()
