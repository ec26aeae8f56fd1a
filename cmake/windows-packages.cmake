# What the Windows packages hold besides the program, and the installer. Included by
# cmake/packaging.cmake in a Windows build.
#
# - The DLLs the program loads, stripped: CPack strips only the targets it installs, and Qt's
#   and MinGW's DLLs come with their symbols (59 MB against 25 MB unpacked).
# - The licence texts: ours (LICENSE.txt), THIRD-PARTY-NOTICES.txt saying what is whose and where
#   Qt's source is, and in licenses/ the texts it names, taken at configure time from the Debian
#   system that builds the package (found through dpkg; each path a cache variable for a system
#   without it).
#   The notices are written by cmake/notices.cmake.
# - In a per-user build (KUROMINE_SCORE_PER_USER), the target `msi`:
#   package/kuromine-<version>-win64.msi, built with wixl by cmake/msi.cmake.

include(${PROJECT_SOURCE_DIR}/cmake/notices.cmake)

# kuromine_install_dll(<path> <folder>): a copy of the DLL at <path>, stripped when the toolchain
# has a strip, installed into the package's <folder>.
function(kuromine_install_dll path folder)
    get_filename_component(name "${path}" NAME)
    if(NOT CMAKE_STRIP)
        install(FILES "${path}" DESTINATION ${folder} COMPONENT portable)
        return()
    endif()
    set(copy "${PROJECT_BINARY_DIR}/stripped/${folder}/${name}")
    add_custom_command(OUTPUT "${copy}"
        COMMAND ${CMAKE_COMMAND} -D STRIP=${CMAKE_STRIP} -D INPUT=${path} -D OUTPUT=${copy}
                -P ${PROJECT_SOURCE_DIR}/cmake/strip-dll.cmake
        DEPENDS "${path}" ${PROJECT_SOURCE_DIR}/cmake/strip-dll.cmake
        COMMENT "Stripping ${name}"
        VERBATIM)
    set_property(GLOBAL APPEND PROPERTY kuromine_stripped_dlls "${copy}")
    install(FILES "${copy}" DESTINATION ${folder} COMPONENT portable)
endfunction()

# The file behind an imported Qt target, as built (Release).
function(kuromine_qt_file out target)
    get_target_property(path ${target} LOCATION)
    if(NOT path OR NOT EXISTS "${path}")
        message(FATAL_ERROR "No file for ${target} (found: ${path})")
    endif()
    set(${out} "${path}" PARENT_SCOPE)
endfunction()

kuromine_qt_file(qt_core Qt6::Core)
kuromine_qt_file(qt_gui Qt6::Gui)
kuromine_qt_file(qt_widgets Qt6::Widgets)
kuromine_qt_file(qt_platform Qt6::QWindowsIntegrationPlugin)
kuromine_qt_file(qt_style Qt6::QWindowsVistaStylePlugin)
foreach(dll ${qt_core} ${qt_gui} ${qt_widgets} ${KUROMINE_RUNTIME_DLLS})
    kuromine_install_dll("${dll}" .)
endforeach()
kuromine_install_dll("${qt_platform}" platforms)
kuromine_install_dll("${qt_style}" styles)
get_property(stripped GLOBAL PROPERTY kuromine_stripped_dlls)
if(stripped)
    add_custom_target(kuromine_stripped_dlls ALL DEPENDS ${stripped})
endif()

kuromine_license_text(KUROMINE_LGPL3_TEXT /usr/share/common-licenses/LGPL-3
                      "The text of the LGPL, version 3")
kuromine_license_text(KUROMINE_GPL3_TEXT /usr/share/common-licenses/GPL-3
                      "The text of the GPL, version 3")
# Qt for Windows is built from the source of the host's Qt, whose tools (moc, uic) it needs at
# the same version.
get_target_property(moc Qt6::moc IMPORTED_LOCATION)
kuromine_debian_package(qt "${moc}")
kuromine_license_text(KUROMINE_QT_COPYRIGHT /usr/share/doc/${qt_NAME}/copyright
                      "Qt's copyright notices (Debian's qt6-base copyright file)")
if(qt_SOURCE MATCHES "^([^ ]+) (${Qt6Core_VERSION}[+~-][^ ]*)$")
    string(REPLACE "+" "%2B" snapshot "${CMAKE_MATCH_2}")
    set(qt_source "Debian's ${qt_SOURCE} (apt-get source ${CMAKE_MATCH_1}=${CMAKE_MATCH_2}, \
or\n    https://snapshot.debian.org/package/${CMAKE_MATCH_1}/${snapshot}/)")
else()
    set(qt_source "Qt ${Qt6Core_VERSION}'s qtbase, https://download.qt.io/archive/qt/")
endif()
# -DKUROMINE_QT_SOURCE=<text> says it for a Qt from elsewhere.
if(NOT DEFINED KUROMINE_QT_SOURCE)
    set(KUROMINE_QT_SOURCE "${qt_source}")
endif()

set(notices "${PROJECT_BINARY_DIR}/notices")
set(notice_parts windows)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${notices}/LICENSE.txt COPYONLY)
configure_file(${KUROMINE_LGPL3_TEXT} ${notices}/licenses/LGPL-3.0.txt COPYONLY)
configure_file(${KUROMINE_GPL3_TEXT} ${notices}/licenses/GPL-3.0.txt COPYONLY)
configure_file(${KUROMINE_QT_COPYRIGHT} ${notices}/licenses/qt6-base.txt COPYONLY)
if(MINGW)
    # The copyright files of the Debian packages that hold the runtime DLLs we ship.
    foreach(dll ${KUROMINE_RUNTIME_DLLS})
        get_filename_component(name "${dll}" NAME)
        if(name MATCHES "^libstdc")
            kuromine_debian_package(gcc "${dll}")
        elseif(name MATCHES "^libwinpthread")
            kuromine_debian_package(mingw "${dll}")
        endif()
    endforeach()
    kuromine_license_text(KUROMINE_GCC_COPYRIGHT
        /usr/share/doc/${gcc_NAME}/copyright
        "GCC's copyright file with the GCC Runtime Library Exception")
    kuromine_license_text(KUROMINE_MINGW_COPYRIGHT
        /usr/share/doc/${mingw_NAME}/copyright
        "MinGW-w64's copyright file with the winpthreads terms")
    list(APPEND notice_parts mingw)
    configure_file(${KUROMINE_GCC_COPYRIGHT} ${notices}/licenses/gcc-mingw-w64.txt COPYONLY)
    configure_file(${KUROMINE_MINGW_COPYRIGHT} ${notices}/licenses/mingw-w64.txt COPYONLY)
endif()
kuromine_write_notices(${notices} ${notice_parts})
install(FILES ${notices}/LICENSE.txt ${notices}/THIRD-PARTY-NOTICES.txt
        DESTINATION . COMPONENT portable)
install(DIRECTORY ${notices}/licenses/ DESTINATION licenses COMPONENT portable)

if(KUROMINE_SCORE_PER_USER)
    find_program(KUROMINE_WIXL wixl)
    find_program(KUROMINE_MSIBUILD msibuild)
    set(msi "${PROJECT_BINARY_DIR}/package/kuromine-${PROJECT_VERSION}-win64.msi")
    add_custom_target(msi
        COMMAND ${CMAKE_COMMAND} -D BUILD=${PROJECT_BINARY_DIR} -D SOURCE=${PROJECT_SOURCE_DIR}
                -D VERSION=${PROJECT_VERSION} -D OUTPUT=${msi}
                -D WIXL=${KUROMINE_WIXL} -D MSIBUILD=${KUROMINE_MSIBUILD}
                -P ${PROJECT_SOURCE_DIR}/cmake/msi.cmake
        COMMENT "Building ${msi}"
        VERBATIM)
    add_dependencies(msi kuromine)
    if(TARGET kuromine_stripped_dlls)
        add_dependencies(msi kuromine_stripped_dlls)
    endif()
endif()
