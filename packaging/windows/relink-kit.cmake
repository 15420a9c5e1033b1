# Makes the relink kit of veltrano-mini-setup.exe, which Qt's LGPL asks for
# as Qt is linked in statically: the program's own objects and archives (no
# Qt, no system library), its link line as a POSIX sh script with Qt's
# folder a variable, a README and the licence texts. The link line is the
# one ninja ran for the real program (`ninja -t commands`), so that the kit
# cannot drift from the real link: an input the kit cannot place (neither
# Qt's nor the build's own), a response file, or a pre-link or post-build
# step stop the build instead of making a kit that links otherwise.
#   cmake -DNINJA=... -DBUILD_DIR=... -DTARGET_FILE=... -DCXX=... -DQT_PREFIX=...
#         -DSOURCE_DIR=... -DVERSION=... -DKIT=<folder to make> -P relink-kit.cmake
foreach(var NINJA BUILD_DIR TARGET_FILE CXX QT_PREFIX SOURCE_DIR VERSION KIT)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "relink-kit.cmake: ${var} is not given")
    endif()
endforeach()
cmake_path(NORMAL_PATH QT_PREFIX)
string(REGEX REPLACE "/$" "" QT_PREFIX "${QT_PREFIX}")
cmake_path(NORMAL_PATH BUILD_DIR)
string(REGEX REPLACE "/$" "" BUILD_DIR "${BUILD_DIR}")
get_filename_component(program ${TARGET_FILE} NAME)

# The command of the program's link edge alone (-s: not its inputs').
file(RELATIVE_PATH target ${BUILD_DIR} ${TARGET_FILE})
execute_process(COMMAND ${NINJA} -C ${BUILD_DIR} -t commands -s ${target}
    OUTPUT_VARIABLE command OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR command STREQUAL "" OR command MATCHES "\n")
    message(FATAL_ERROR "relink-kit.cmake: ninja gave no single link command for ${target}:\n${command}")
endif()
separate_arguments(args UNIX_COMMAND "${command}")

# CMake wraps the link as `$PRE_LINK && <link> && $POST_BUILD`, both `:`
# when the target has no such step.
list(LENGTH args count)
math(EXPR last "${count} - 1")
math(EXPR before_last "${count} - 2")
list(GET args 0 first_word)
list(GET args 1 second_word)
list(GET args ${before_last} before_last_word)
list(GET args ${last} last_word)
if(NOT first_word STREQUAL ":" OR NOT second_word STREQUAL "&&"
   OR NOT before_last_word STREQUAL "&&" OR NOT last_word STREQUAL ":")
    message(FATAL_ERROR "relink-kit.cmake: the link of ${program} has steps before or after "
                        "it that the kit does not know:\n${command}")
endif()
list(SUBLIST args 2 -1 args)
list(POP_BACK args)
list(POP_BACK args)
list(POP_FRONT args compiler)
if(NOT compiler STREQUAL CXX)
    message(FATAL_ERROR "relink-kit.cmake: the link starts with ${compiler}, not the compiler ${CXX}")
endif()

file(REMOVE_RECURSE ${KIT})
file(MAKE_DIRECTORY ${KIT}/obj ${KIT}/lib)
# A word of the sh script in single quotes.
function(sh_quote out word)
    string(REPLACE "'" "'\\''" word "${word}")
    set(${out} "'${word}'" PARENT_SCOPE)
endfunction()
set(lines)
set(ours)
set(qt_inputs 0)
set(output_next OFF)
foreach(arg IN LISTS args)
    if(output_next)
        list(APPEND lines "-o \"$out\"")
        set(output_next OFF)
    elseif(arg STREQUAL "-o")
        set(output_next ON)
    elseif(arg MATCHES "^-Wl,--out-implib,")
        # The import library of an .exe: nothing links against it.
    elseif(arg MATCHES "^@")
        message(FATAL_ERROR "relink-kit.cmake: the link reads a response file (${arg}) "
                            "that is gone after the build")
    elseif(arg MATCHES "^-")
        sh_quote(word "${arg}")
        list(APPEND lines "${word}")
    else()
        # An input file: Qt's (found in the Qt the user names) or ours (shipped).
        if(IS_ABSOLUTE "${arg}")
            set(path "${arg}")
        else()
            set(path "${BUILD_DIR}/${arg}")
        endif()
        cmake_path(NORMAL_PATH path)
        if(NOT EXISTS "${path}")
            message(FATAL_ERROR "relink-kit.cmake: the link's input ${path} does not exist")
        endif()
        string(FIND "${path}" "${QT_PREFIX}/" at)
        string(FIND "${path}" "${BUILD_DIR}/" in_build)
        if(at EQUAL 0)
            string(LENGTH "${QT_PREFIX}/" skip)
            string(SUBSTRING "${path}" ${skip} -1 rest)
            if(rest MATCHES "[\"$`\\]")
                message(FATAL_ERROR "relink-kit.cmake: Qt's ${rest} has a name sh would take apart")
            endif()
            list(APPEND lines "\"$QT/${rest}\"")
            math(EXPR qt_inputs "${qt_inputs} + 1")
        elseif(in_build EQUAL 0)
            get_filename_component(name "${path}" NAME)
            if(name MATCHES "[\"$`\\' ]")
                message(FATAL_ERROR "relink-kit.cmake: ${name} has a name sh would take apart")
            endif()
            if(name MATCHES "\\.a$")
                set(place lib/${name})
            else()
                set(place obj/${name})
            endif()
            # An archive may stand twice in a link line, an object only once.
            list(FIND ours "${place}" seen)
            if(seen EQUAL -1)
                if(EXISTS ${KIT}/${place})
                    message(FATAL_ERROR "relink-kit.cmake: two inputs are named ${name}")
                endif()
                file(COPY_FILE "${path}" ${KIT}/${place})
                list(APPEND ours "${place}")
            elseif(NOT name MATCHES "\\.a$")
                message(FATAL_ERROR "relink-kit.cmake: the object ${name} is linked twice")
            endif()
            list(APPEND lines "\"$kit/${place}\"")
        else()
            message(FATAL_ERROR "relink-kit.cmake: the link's input ${path} is neither Qt's "
                                "(${QT_PREFIX}) nor the build's own (${BUILD_DIR})")
        endif()
    endif()
endforeach()
if(qt_inputs EQUAL 0 OR NOT ours)
    message(FATAL_ERROR "relink-kit.cmake: the link of ${program} has no Qt or no objects of ours")
endif()

# Qt's configure options, from the script that built it: the Qt a user
# relinks with must be built the same way (the objects were compiled against
# its headers and features).
file(STRINGS ${SOURCE_DIR}/scripts/build-qt-windows.sh script)
set(options)
set(qt_version)
set(within OFF)
foreach(line IN LISTS script)
    if(line MATCHES "^qt_version=(.*)$")
        set(qt_version ${CMAKE_MATCH_1})
    elseif(line MATCHES "^configure_options=\\(")
        set(within ON)
    elseif(within AND line MATCHES "^\\)")
        set(within OFF)
    elseif(within AND line MATCHES "^[ \t]*(-[^ \t]+)[ \t]*$")
        list(APPEND options ${CMAKE_MATCH_1})
    endif()
endforeach()
if(NOT qt_version OR NOT options)
    message(FATAL_ERROR "relink-kit.cmake: no Qt version or configure options in build-qt-windows.sh")
endif()
# The Qt in use says what it was built with, when the script built it.
if(EXISTS ${QT_PREFIX}/.complete)
    file(READ ${QT_PREFIX}/.complete stamp)
    string(STRIP "${stamp}" stamp)
    list(JOIN options " " joined)
    if(NOT stamp STREQUAL "${qt_version} ${joined}")
        message(FATAL_ERROR "relink-kit.cmake: ${QT_PREFIX} was built with other options "
                            "than build-qt-windows.sh names:\n${stamp}")
    endif()
endif()
string(REGEX REPLACE "\\+.*" "" qt_upstream ${qt_version})

# The script.
list(JOIN lines " \\\n    " link)
file(WRITE ${KIT}/relink.sh "#!/bin/sh
# Links ${program} ${VERSION} anew from the objects in this kit and a
# static Qt ${qt_upstream} for Windows (see README.txt). This is the link line of the
# released program, with Qt's folder as the variable QT.
#   QT=/path/to/qt sh relink.sh [OUTPUT.exe]
# CXX names the compiler (default x86_64-w64-mingw32-g++-posix, Debian's
# mingw-w64 with posix threads; g++ in an MSYS2 MINGW64 shell).
set -eu
kit=$(cd \"$(dirname \"$0\")\" && pwd)
if [ -z \"\${QT:-}\" ] || [ ! -f \"$QT/lib/libQt6Core.a\" ]; then
    echo \"relink.sh: set QT to the folder of a static Qt ${qt_upstream} for Windows (the one with lib/libQt6Core.a)\" >&2
    exit 2
fi
CXX=\${CXX:-x86_64-w64-mingw32-g++-posix}
out=\${1:-${program}}
\"$CXX\" \\
    ${link}
echo \"relink.sh: linked $out against $QT\"
")
file(CHMOD ${KIT}/relink.sh PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# How Qt was built: the script and the toolchain file it takes, runnable
# from the kit as from a clone (the script finds ../cmake).
file(MAKE_DIRECTORY ${KIT}/qt-build/scripts ${KIT}/qt-build/cmake)
file(COPY_FILE ${SOURCE_DIR}/scripts/build-qt-windows.sh ${KIT}/qt-build/scripts/build-qt-windows.sh)
file(CHMOD ${KIT}/qt-build/scripts/build-qt-windows.sh PERMISSIONS OWNER_READ OWNER_WRITE
     OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY_FILE ${SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
     ${KIT}/qt-build/cmake/mingw-w64-x86_64.cmake)

# The README.
list(SORT ours)
list(JOIN ours "\n    " our_files)
set(resources ${ours})
list(FILTER resources INCLUDE REGEX "\\.res$")
if(NOT resources)
    message(FATAL_ERROR "relink-kit.cmake: the link of ${program} has no resource object")
endif()
list(JOIN resources " and " resources)
list(JOIN options "\n    " option_lines)
file(WRITE ${KIT}/README.txt "Veltrano Mini Setup ${VERSION} for Windows
The relink kit of ${program}

${program} has Qt ${qt_upstream} (LGPL 3) linked in statically, so that
it is one file that needs no DLL. Qt's licence gives you the right to run
the program with a Qt of your own, changed as you like; this kit is how.
It holds the program's own compiled code, everything that goes into the
program except Qt and the system's libraries:

    ${our_files}

The icon, the version information and the manifest are in
${resources}. Beside them: relink.sh, the link line of the
released program with Qt's folder as a variable; this text; LICENCES.txt,
the licences of everything compiled into the program; and qt-build/, the
script and toolchain file that built the program's Qt.

What relinking needs
--------------------
- mingw-w64's g++ for 64-bit Windows with posix threads. The program was
  built, and the kit is tested, with Debian 12's: package
  g++-mingw-w64-x86-64-posix (GCC 12), command x86_64-w64-mingw32-g++-posix.
  Another mingw-w64 g++ of GCC 12 or newer with posix threads may serve
  (in an MSYS2 MINGW64 shell, CXX=g++), but is not tested.
- A static Qt for Windows, built with that compiler and the same configure
  options as the program's: Qt ${qt_upstream}, or your change of it (a later
  6.4.x has the same interface). The program's Qt was built from Debian's
  Qt source, package qt6-base ${qt_version}
  (`apt-get source qt6-base=${qt_version}`, or from snapshot.debian.org),
  with CMake, the toolchain file qt-build/cmake/mingw-w64-x86_64.cmake and
  these options:

    ${option_lines}

  On Debian 12, `bash qt-build/scripts/build-qt-windows.sh` fetches that
  source and builds this Qt once (it needs qt6-base-dev ${qt_version},
  mingw-w64, cmake, ninja-build and dpkg-dev), a long build, into
  ~/.cache/veltrano-mini/qt-${qt_upstream}-mingw64-static-<key>, whose path it
  prints last. For a changed Qt, build the changed source the same way and
  install it into a folder of its own.

Relinking
---------
    unzip veltrano-mini-setup-${VERSION}-win64-relink.zip
    cd veltrano-mini-setup-${VERSION}-win64-relink
    QT=/path/to/qt sh relink.sh /tmp/${program}

QT is Qt's install folder, the one holding lib/libQt6Core.a and plugins/.
The program is written to the path given (${program} in the current
folder when none is), with its symbol table, which the released program
has taken out: `x86_64-w64-mingw32-strip /tmp/${program}` does the same.
It then runs as the released one does; `--version` says
`veltrano-mini-setup ${VERSION}`.
")

# The licences: the same text the installer and the zip carry.
execute_process(COMMAND ${CMAKE_COMMAND} -DOUT=${KIT}/LICENCES.txt -DVERSION=${VERSION}
                        -P ${CMAKE_CURRENT_LIST_DIR}/licences.cmake
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "relink-kit.cmake: the licence texts could not be gathered")
endif()
# Windows' own editors want CR LF in the README too.
file(READ ${KIT}/README.txt text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${KIT}/README.txt "${text}")
