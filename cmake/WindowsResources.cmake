# Gives a Windows program its manifest (UTF-8 code page) and version
# information, so that Explorer and the installer show what it is.
function(vms_windows_resources target description)
    if(NOT WIN32)
        return()
    endif()
    set(VMS_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/veltrano-mini.manifest)
    set(VMS_DESCRIPTION "${description}")
    set(VMS_PROGRAM ${target})
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${VMS_MANIFEST})
endfunction()
