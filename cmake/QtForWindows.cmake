# The Windows windows build against a static Qt cross-built from Debian's
# Qt source by scripts/build-qt-windows.sh, kept in a cache outside the clone.
# Its host tools (moc, uic, rcc) are Debian's own Qt of the same version.
set(VMS_QT_WINDOWS_PREFIX "" CACHE PATH "Qt for Windows (static, mingw-w64); found in the cache when empty")
# Asked anew at every configure: a change of Qt's options gives a new folder.
set(qt_prefix ${VMS_QT_WINDOWS_PREFIX})
if(NOT qt_prefix)
    execute_process(
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-qt-windows.sh --print
        OUTPUT_VARIABLE found OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR
            "Qt for Windows is not built yet: run ./scripts/build-qt-windows.sh "
            "(or ./scripts/setup.sh --windows), about 15 minutes on two cores, once; "
            "or configure with -DVMS_WITH_GUI=OFF (the mingw-cli preset) for the command line alone.")
    endif()
    set(qt_prefix ${found})
endif()
execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH
    OUTPUT_VARIABLE multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT multiarch)
    set(multiarch x86_64-linux-gnu)
endif()
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${multiarch}/cmake CACHE PATH "")
message(STATUS "Qt for Windows: ${qt_prefix}")
# The relink kit names Qt's files by their place in this folder.
set(VMS_QT_WINDOWS_PREFIX_IN_USE ${qt_prefix})
# Qt's packages found in an earlier folder would mix two Qt builds.
if(DEFINED CACHE{Qt6_DIR} AND NOT Qt6_DIR MATCHES "^${qt_prefix}/")
    get_cmake_property(cached CACHE_VARIABLES)
    foreach(variable ${cached})
        if(variable MATCHES "^Qt6.*_DIR$")
            unset(${variable} CACHE)
        endif()
    endforeach()
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${qt_prefix})
list(APPEND CMAKE_PREFIX_PATH ${qt_prefix})
