# Installing and packing the game.
#
# `cmake --install` lays it out as a desktop program (bin/, the desktop entry, the icons in the
# hicolor theme, AppStream metadata, the manual page); for a folder its players cannot write to,
# build with KUROMINE_SCORE_PER_USER, as the Debian package does (debian/, scripts/debian.sh).
# The portable folder that CPack packs keeps the score beside the program:
# kuromine-<version>-Linux.tar.gz, one folder holding the program, its desktop entry, icon,
# README and licence, to unpack anywhere writable.
# On Windows: kuromine-<version>-win64.zip, the program with the DLLs it needs, the README and the
# licence texts; a per-user build also makes the installer (cmake/windows-packages.cmake).
# Every package's README.md is the player's (resources/README.player.md): how to play, where the
# score is kept, the licence. The project's README.md is for those who build it.

include(GNUInstallDirs)

set(KUROMINE_APP_ID "org.kuromine.Kuromine" CACHE STRING "AppStream component id")
set(KUROMINE_WEB_URL "https://kuromine.example" CACHE STRING
    "Where the project is published; the AppStream screenshot is <url>/docs/main.png")
configure_file(resources/kuromine.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${KUROMINE_APP_ID}.metainfo.xml @ONLY)

if(WIN32)
    # On Windows the portable folder is the only layout, and the program brings what it runs
    # on: Qt's DLLs and the two plugins it loads, and with MinGW its C++ runtime (there is no
    # windeployqt in a minimal Qt).
    set(kuromine_runtime_dlls "")
    if(MINGW)
        foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
            execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                            OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
            if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
                message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is")
            endif()
            get_filename_component(path "${path}" REALPATH)
            list(APPEND kuromine_runtime_dlls "${path}")
        endforeach()
    endif()
    set(KUROMINE_RUNTIME_DLLS ${kuromine_runtime_dlls} CACHE INTERNAL "The C++ runtime's DLLs")
    install(TARGETS kuromine RUNTIME DESTINATION . COMPONENT portable)
    install(FILES resources/README.player.md DESTINATION . COMPONENT portable RENAME README.md)
    # The DLLs (stripped), the licence texts, and in a per-user build the installer.
    include(cmake/windows-packages.cmake)
else()
    install(TARGETS kuromine RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES resources/kuromine.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES resources/kuromine.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
    foreach(size 16 48 64 128 256)
        install(FILES resources/icons/kuromine-${size}.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
                RENAME kuromine.png)
    endforeach()
    install(FILES ${PROJECT_BINARY_DIR}/${KUROMINE_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    install(FILES resources/README.player.md DESTINATION ${CMAKE_INSTALL_DOCDIR}
            RENAME README.md)
    install(FILES docs/kuromine.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

    # The portable folder: everything side by side, only in the archive, with our licence (it
    # bundles nothing else: Qt comes from the system).
    install(TARGETS kuromine RUNTIME DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
    install(FILES resources/kuromine.desktop resources/kuromine.png LICENSE
            DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
    install(FILES resources/README.player.md DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL
            RENAME README.md)
endif()

set(CPACK_PACKAGE_NAME kuromine)
set(CPACK_PACKAGE_VENDOR "Kuromine")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A number-guessing game with a Japanese interface")
if(WIN32)
    set(CPACK_GENERATOR ZIP)
    math(EXPR kuromine_bits "${CMAKE_SIZEOF_VOID_P} * 8")
    set(kuromine_package_system "win${kuromine_bits}")
else()
    set(CPACK_GENERATOR TGZ)
    set(kuromine_package_system "${CMAKE_SYSTEM_NAME}")
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL portable)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON) # one folder to unpack
set(CPACK_PACKAGE_FILE_NAME "kuromine-${PROJECT_VERSION}-${kuromine_package_system}")
set(CPACK_ARCHIVE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}")
include(CPack)
