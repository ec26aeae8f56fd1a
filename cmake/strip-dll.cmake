# Strips a DLL and keeps its link time. binutils stamps a PE file it rewrites with the current
# time unless SOURCE_DATE_EPOCH says otherwise, so two strips of one DLL (the ZIP's and the
# installer's) would differ.
#   cmake -D STRIP=<strip> -D INPUT=<dll> -D OUTPUT=<dll> -P strip-dll.cmake

# le32 <out> <offset>: the little-endian 32-bit number at <offset> in INPUT.
function(le32 out offset)
    file(READ "${INPUT}" bytes HEX OFFSET ${offset} LIMIT 4)
    string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" bytes "${bytes}")
    math(EXPR value "0x${bytes}")
    set(${out} ${value} PARENT_SCOPE)
endfunction()

le32(pe_header 60) # e_lfanew
math(EXPR stamp_offset "${pe_header} + 8")
le32(stamp ${stamp_offset})
set(ENV{SOURCE_DATE_EPOCH} ${stamp})
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
execute_process(COMMAND ${STRIP} -o "${OUTPUT}" "${INPUT}" RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "${STRIP} failed on ${INPUT}")
endif()
