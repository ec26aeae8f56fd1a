# Builds the Windows installer from resources/kuromine.wxs, for the target `msi` of a per-user
# build: installs the package's files (the ZIP's, the program stripped) into a staging folder,
# runs wixl there, then stores again the texts wixl could not (see the .wxs).
#   cmake -D BUILD=<build dir> -D SOURCE=<source dir> -D VERSION=<version> -D OUTPUT=<.msi>
#         -D WIXL=<wixl> -D MSIBUILD=<msibuild> -P msi.cmake

foreach(variable BUILD SOURCE VERSION OUTPUT WIXL MSIBUILD)
    if(NOT ${variable})
        message(FATAL_ERROR "msi.cmake: ${variable} is not set (wixl and msibuild: Debian's "
                            "wixl and msitools)")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed)
    if(failed)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "failed (${failed}): ${command}")
    endif()
endfunction()

set(work "${BUILD}/msi")
file(REMOVE_RECURSE "${work}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --component portable
                        --prefix "${work}/stage" --strip
                OUTPUT_VARIABLE log ERROR_VARIABLE log RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "installing into ${work}/stage failed:\n${log}")
endif()
file(COPY "${SOURCE}/resources/kuromine.ico" DESTINATION "${work}")
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
file(REMOVE "${OUTPUT}")

# wixl finds sources only by relative paths.
set(wxs "${SOURCE}/resources/kuromine.wxs")
execute_process(COMMAND ${WIXL} -a x64 -D Version=${VERSION} -D Stage=stage
                        -D Icon=kuromine.ico -o "${OUTPUT}" "${wxs}"
                WORKING_DIRECTORY "${work}" RESULT_VARIABLE failed)
if(failed OR NOT EXISTS "${OUTPUT}")
    message(FATAL_ERROR "wixl failed on ${wxs}")
endif()

# The .wxs's own texts, from its defines.
file(STRINGS "${wxs}" defines REGEX "^<\\?define [A-Za-z]+ = \"[^\"]*\" \\?>$" ENCODING UTF-8)
foreach(define IN LISTS defines)
    string(REGEX REPLACE "^<\\?define ([A-Za-z]+) = \"([^\"]*)\" \\?>$" "\\1;\\2" pair "${define}")
    list(GET pair 0 name)
    list(GET pair 1 value)
    set(wxs_${name} "${value}")
endforeach()
if(NOT wxs_ProductName OR NOT wxs_DowngradeMessage)
    message(FATAL_ERROR "no ProductName or DowngradeMessage defined in ${wxs}")
endif()

# The database in the Japanese code page, then each cell that held Japanese text written again.
file(WRITE "${work}/_ForceCodepage.idt" "\r\n\r\n932\t_ForceCodepage\r\n")
run(${MSIBUILD} "${OUTPUT}" -i "${work}/_ForceCodepage.idt"
    -q "UPDATE `Property` SET `Value` = '${wxs_ProductName}' WHERE `Property` = 'ProductName'"
    -q "UPDATE `Shortcut` SET `Name` = '${wxs_ProductName}' WHERE `Shortcut` = 'StartMenu'"
    -q "UPDATE `LaunchCondition` SET `Description` = '${wxs_DowngradeMessage}'
        WHERE `Condition` = 'NOT WIX_DOWNGRADE_DETECTED'")
file(SIZE "${OUTPUT}" size)
message(STATUS "${OUTPUT}: ${size} bytes")
