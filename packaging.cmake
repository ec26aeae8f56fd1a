# Installing and packing the game.
#
# `cmake --install` lays it out as a desktop program (bin/, the desktop entry, the icon in the
# hicolor theme, AppStream metadata). The high score lives beside the program, so the way most
# players want it is the portable folder that CPack packs: kuromine-<version>-Linux.tar.gz, one
# folder holding the program, its desktop entry, icon and README, to unpack anywhere writable.

include(GNUInstallDirs)

set(KUROMINE_APP_ID "org.kuromine.Kuromine" CACHE STRING "AppStream component id")
set(KUROMINE_WEB_URL "https://kuromine.example" CACHE STRING
    "Where the project is published; the AppStream screenshot is <url>/docs/main.png")
configure_file(resources/kuromine.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${KUROMINE_APP_ID}.metainfo.xml @ONLY)

install(TARGETS kuromine RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/kuromine.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/kuromine.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
install(FILES ${PROJECT_BINARY_DIR}/${KUROMINE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The portable folder: everything side by side, only in the archive.
install(TARGETS kuromine RUNTIME DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES resources/kuromine.desktop resources/kuromine.png README.md
        DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME kuromine)
set(CPACK_PACKAGE_VENDOR "Kuromine")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A number-guessing game with a Japanese interface")
set(CPACK_GENERATOR TGZ)
set(CPACK_STRIP_FILES ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL portable)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON) # one folder to unpack
set(CPACK_PACKAGE_FILE_NAME "kuromine-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}")
set(CPACK_ARCHIVE_FILE_NAME "${CPACK_PACKAGE_FILE_NAME}")
include(CPack)
