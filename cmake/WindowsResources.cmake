# Gives a Windows program its manifest (UTF-8 code page), version
# information and icon, so that Explorer, the Start menu, the taskbar and the
# installer show what it is.

# The icon, drawn from its SVG once, when the build is configured: every
# size Windows asks for, in one .ico.
if(WIN32)
    set(VMS_WINDOWS_ICON ${CMAKE_BINARY_DIR}/veltrano-mini.ico)
    set(svg ${PROJECT_SOURCE_DIR}/packaging/icons/rs.veltrano.MiniSetup.svg)
    find_program(VMS_RSVG_CONVERT rsvg-convert)
    find_program(VMS_IMAGEMAGICK convert)
    if(NOT VMS_RSVG_CONVERT OR NOT VMS_IMAGEMAGICK)
        message(FATAL_ERROR "The Windows icon needs rsvg-convert (librsvg2-bin) and convert "
                            "(imagemagick): ./scripts/setup.sh --windows")
    endif()
    if(NOT EXISTS ${VMS_WINDOWS_ICON} OR ${svg} IS_NEWER_THAN ${VMS_WINDOWS_ICON})
        set(pngs)
        foreach(size 16 20 24 32 40 48 64 256)
            set(png ${CMAKE_BINARY_DIR}/icon/${size}.png)
            file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/icon)
            execute_process(COMMAND ${VMS_RSVG_CONVERT} --width=${size} --height=${size}
                                    --output=${png} ${svg}
                            RESULT_VARIABLE result)
            if(NOT result EQUAL 0)
                message(FATAL_ERROR "rsvg-convert could not draw the icon at ${size}")
            endif()
            list(APPEND pngs ${png})
        endforeach()
        execute_process(COMMAND ${VMS_IMAGEMAGICK} ${pngs} ${VMS_WINDOWS_ICON}
                        RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            message(FATAL_ERROR "convert could not make ${VMS_WINDOWS_ICON}")
        endif()
    endif()
endif()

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
    set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${VMS_MANIFEST} ${VMS_WINDOWS_ICON})
endfunction()
