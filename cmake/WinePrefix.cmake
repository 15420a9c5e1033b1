# Runs the Windows test programs under wine, headless and quiet, in a wine
# prefix of this build's own. The prefix is made here, at configure time:
# wine's first run in a new prefix prints set-up messages that would break
# the discovery of tests.
if(NOT VMS_WINE64)
    message(FATAL_ERROR "wine64 not found (Debian package wine64): the tests cannot run")
endif()

set(VMS_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "wine prefix for the tests")
# No dialogs offering to download Mono or Gecko: nothing here needs them.
set(VMS_WINE_ENV WINEPREFIX=${VMS_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
find_program(VMS_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine)
if(NOT VMS_WINESERVER)
    message(FATAL_ERROR "wineserver not found (Debian package wine64)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR
    env ${VMS_WINE_ENV} ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${VMS_WINE64} ${VMS_WINESERVER})

if(NOT EXISTS ${VMS_WINEPREFIX}/system.reg)
    message(STATUS "Initialising the wine prefix ${VMS_WINEPREFIX}")
    file(MAKE_DIRECTORY ${VMS_WINEPREFIX})
    execute_process(
        COMMAND env ${VMS_WINE_ENV} ${VMS_WINE64} wineboot --init
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET TIMEOUT 300)
    # wineboot returns before wineserver has written the registry out.
    execute_process(COMMAND env ${VMS_WINE_ENV} ${VMS_WINESERVER} --wait TIMEOUT 120)
    if(NOT result EQUAL 0 OR NOT EXISTS ${VMS_WINEPREFIX}/system.reg)
        message(FATAL_ERROR "wineboot --init failed (${result}) in ${VMS_WINEPREFIX}")
    endif()
endif()

# wine's own fonts (Tahoma and the rest, Debian's fonts-wine) reach its font
# list only from the prefix's Fonts folder: without them Qt's windows under
# wine draw in whatever serif the system has, unlike on Windows.
file(GLOB vms_wine_fonts /usr/share/wine/fonts/*.ttf)
foreach(font ${vms_wine_fonts})
    get_filename_component(name ${font} NAME)
    if(NOT EXISTS ${VMS_WINEPREFIX}/drive_c/windows/Fonts/${name})
        file(CREATE_LINK ${font} ${VMS_WINEPREFIX}/drive_c/windows/Fonts/${name} SYMBOLIC)
    endif()
endforeach()
