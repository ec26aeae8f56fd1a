# Cross-building for 64-bit Windows with Debian's MinGW-w64 (posix threads: std::thread and
# std::mutex work, as Qt's own MinGW build expects). Qt for Windows is found through
# CMAKE_PREFIX_PATH; its host tools (moc, uic, rcc) are the build machine's Qt, Debian's by default.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

# Libraries, headers and packages come only from the target's folders (MinGW's and, through
# CMAKE_PREFIX_PATH re-rooted, Qt's); programs only from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${triplet} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The host Qt: Debian keeps its CMake packages under the multiarch folder.
if(NOT DEFINED QT_HOST_PATH)
    set(QT_HOST_PATH /usr)
endif()
if(NOT DEFINED QT_HOST_PATH_CMAKE_DIR)
    file(GLOB host_qt_config ${QT_HOST_PATH}/lib/*/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake)
    if(host_qt_config)
        list(GET host_qt_config 0 host_qt_config)
        get_filename_component(QT_HOST_PATH_CMAKE_DIR ${host_qt_config} DIRECTORY)
        get_filename_component(QT_HOST_PATH_CMAKE_DIR ${QT_HOST_PATH_CMAKE_DIR} DIRECTORY)
    endif()
endif()
