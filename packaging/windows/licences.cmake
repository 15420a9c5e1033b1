# Gathers the licences of what the Windows programs carry compiled in into
# one text file: Qt (with the libraries it bundles), the C and C++ runtimes
# of mingw-w64 and GCC, nlohmann-json and CLI11, from Debian's copyright
# files, and the full texts those refer to.
#   cmake -DOUT=file [-DVERSION=x.y.z] -P licences.cmake
set(parts
    "Qt 6 (qtbase, built for Windows from Debian's source: Core, Gui, Widgets and the libraries they bundle)"
        /usr/share/doc/qt6-base-dev/copyright
    "The C and C++ runtime of GCC (libgcc, libstdc++) for mingw-w64"
        /usr/share/doc/gcc-mingw-w64-base/copyright
    "The mingw-w64 runtime and winpthreads"
        /usr/share/doc/mingw-w64-common/copyright
    "nlohmann-json (settings files, --json)"
        /usr/share/doc/nlohmann-json3-dev/copyright
    "CLI11 (the command line's options)"
        /usr/share/doc/libcli11-dev/copyright)
if(NOT VERSION)
    set(VERSION "<version>")
endif()
set(text "Veltrano Mini Setup for Windows: the licences of the libraries compiled into
veltrano-mini-setup.exe and veltrano-mini-cli.exe.

Qt is linked statically into veltrano-mini-setup.exe, so that it is one file
that needs no DLL. As Qt's licence (LGPL 3) asks, the program's own objects
and its link line are handed out beside the installer and the zip, in
veltrano-mini-setup-${VERSION}-win64-relink.zip: with it you can link the
program anew against a Qt of your own, changed as you like (its README.txt
says how, and with which options the Qt was built). Whoever passes on the
program passes on that kit with it. README.md, section \"Licences\", says more.
")
list(LENGTH parts count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET parts ${i} title)
    list(GET parts ${j} file)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing: its package is not installed")
    endif()
    file(READ ${file} body)
    string(APPEND text "\n\n======================================================================\n"
                       "${title}\n(${file})\n"
                       "======================================================================\n\n"
                       "${body}")
endforeach()
# The texts Debian's files name by path.
foreach(licence LGPL-3 GPL-3 GPL-2 LGPL-2.1 Apache-2.0)
    file(READ /usr/share/common-licenses/${licence} body)
    string(APPEND text "\n\n======================================================================\n"
                       "/usr/share/common-licenses/${licence}\n"
                       "======================================================================\n\n"
                       "${body}")
endforeach()
# Windows' own editors want CR LF.
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
