# The licence notices the packages that bundle others' work carry (Windows, the page): the texts
# are taken at configure time from the Debian system that builds the package, found through
# dpkg, each path a cache variable for a system without it; THIRD-PARTY-NOTICES.txt is written
# from resources/notices/<part>.txt.in with what dpkg says filled in. The texts go into the
# package's folder "licenses".

# kuromine_debian_package(<prefix> <file>): <prefix>_PACKAGE, the Debian package that holds
# <file> with its version ("libqt6core6 6.4.2+dfsg-10"), <prefix>_NAME, its name alone, and
# <prefix>_SOURCE, its source package and version ("qt6-base 6.4.2+dfsg-10"); "" where dpkg
# does not know the file.
find_program(KUROMINE_DPKG_QUERY dpkg-query)
function(kuromine_debian_package prefix file)
    set(name "")
    set(fields "")
    if(KUROMINE_DPKG_QUERY)
        execute_process(COMMAND ${KUROMINE_DPKG_QUERY} -S "${file}"
                        OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
        # "package: path", or "package:arch: path"
        if(NOT failed AND owner MATCHES "^([^:,]+)")
            set(name "${CMAKE_MATCH_1}")
            execute_process(COMMAND ${KUROMINE_DPKG_QUERY} -W
                    "-f=\${Version};\${source:Package} \${source:Version}" ${name}
                OUTPUT_VARIABLE fields ERROR_QUIET)
        endif()
    endif()
    list(APPEND fields "" "")
    list(GET fields 0 version)
    list(GET fields 1 source)
    set(${prefix}_NAME "${name}" PARENT_SCOPE)
    set(${prefix}_PACKAGE "${name} ${version}" PARENT_SCOPE)
    set(${prefix}_SOURCE "${source}" PARENT_SCOPE)
endfunction()

# kuromine_license_text(<variable> <default> <what>): the cache path <variable> (default
# <default>), which must name a file.
function(kuromine_license_text variable default what)
    set(${variable} "${default}" CACHE FILEPATH "${what}")
    if(NOT EXISTS "${${variable}}")
        message(FATAL_ERROR "${what} is not at '${${variable}}': set ${variable} to it")
    endif()
endfunction()

# kuromine_write_notices(<folder> <part>...): <folder>/THIRD-PARTY-NOTICES.txt, the templates
# resources/notices/<part>.txt.in one after another, with their @variables@ filled in.
function(kuromine_write_notices folder)
    set(notice "")
    foreach(part ${ARGN})
        set(template ${PROJECT_SOURCE_DIR}/resources/notices/${part}.txt.in)
        file(READ ${template} text)
        string(APPEND notice "${text}")
        set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                     ${template})
    endforeach()
    file(CONFIGURE OUTPUT ${folder}/THIRD-PARTY-NOTICES.txt CONTENT "${notice}" @ONLY)
endfunction()
