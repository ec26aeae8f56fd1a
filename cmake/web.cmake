# The browser build's link: each page program is linked the same way, so that the empty-window
# floor of the benchmark is built as the game is.

# The page, its loader and icon go beside the program.
set(KUROMINE_WEB_SHELL ${CMAKE_CURRENT_LIST_DIR}/../web/page.html.in)

# A failure (a settings file that cannot be written) is thrown to the handler that reports it, as
# on the desktop; Qt for WebAssembly links with exception catching off, which would end the
# program at the throw instead. Qt's own code throws nothing that the program catches.
add_compile_options(-fexceptions)

# kuromine_web_page(<target> <title>): links <target> for the browser and writes <target>.html
# (titled <title>) and qtloader.js beside it.
function(kuromine_web_page target title)
    target_link_options(${target} PRIVATE
        # A message box waits for its answer (gui/messagebox.cpp), which the browser's own loop
        # allows only when the program can be suspended and resumed.
        "SHELL:-s ASYNCIFY" -Os
        # The stack a suspended event handler saves, from the browser's event to Qt's nested
        # loop, is deeper than the default 4 KiB.
        "SHELL:-s ASYNCIFY_STACK_SIZE=65536"
        # What Qt's own wasm helpers set for a program, and ENV for the page's environment.
        "SHELL:-s INITIAL_MEMORY=50MB"
        "SHELL:-s EXPORTED_RUNTIME_METHODS=UTF16ToString,stringToUTF16,ENV")
    # After Qt's own link options, which switch catching off: among the libraries, which come
    # last on the link line.
    target_link_libraries(${target} PRIVATE -sDISABLE_EXCEPTION_CATCHING=0)
    get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT dir)
        set(dir ${CMAKE_CURRENT_BINARY_DIR})
    endif()
    set(APPNAME ${target})
    set(TITLE ${title})
    configure_file(${KUROMINE_WEB_SHELL} ${dir}/${target}.html @ONLY)
    configure_file(${QT6_INSTALL_PREFIX}/plugins/platforms/qtloader.js ${dir}/qtloader.js COPYONLY)
    configure_file(${PROJECT_SOURCE_DIR}/resources/kuromine.png ${dir}/kuromine.png COPYONLY)
endfunction()
