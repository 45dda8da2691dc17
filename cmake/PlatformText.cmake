# One help page for every system, with the passages that differ marked in it:
#
#   <!-- windows -->
#   ... what only the Windows build's page says ...
#   <!-- /windows -->
#
# and likewise "linux". The markers stand on lines of their own; a build keeps its own system's
# passages without their marker lines and drops the others'. As a script, for the tests:
#   cmake -DINPUT=page.htm -DOUTPUT=out.htm -DSYSTEM=windows -P PlatformText.cmake

cmake_minimum_required(VERSION 3.25) # also when run as a script
set(TRAYFACE_TEXT_SYSTEMS windows linux)

function(trayface_platform_text_of text system result)
    if(NOT system IN_LIST TRAYFACE_TEXT_SYSTEMS)
        message(FATAL_ERROR "no passages are marked for the system \"${system}\"")
    endif()
    set(kept "")
    set(rest "${text}")
    while(TRUE)
        string(REGEX MATCH "<!-- (windows|linux) -->\n" opening "${rest}")
        if(opening STREQUAL "")
            break()
        endif()
        set(passage_system ${CMAKE_MATCH_1})
        string(FIND "${rest}" "${opening}" start)
        string(SUBSTRING "${rest}" 0 ${start} before)
        string(LENGTH "${opening}" opening_length)
        math(EXPR body_start "${start} + ${opening_length}")
        string(SUBSTRING "${rest}" ${body_start} -1 rest)

        set(closing "<!-- /${passage_system} -->\n")
        string(FIND "${rest}" "${closing}" end)
        if(end EQUAL -1)
            message(FATAL_ERROR "a passage marked ${passage_system} is not closed")
        endif()
        string(SUBSTRING "${rest}" 0 ${end} body)
        if(body MATCHES "<!-- /?(windows|linux) -->")
            message(FATAL_ERROR "a passage marked ${passage_system} holds another marker")
        endif()
        string(LENGTH "${closing}" closing_length)
        math(EXPR after "${end} + ${closing_length}")
        string(SUBSTRING "${rest}" ${after} -1 rest)

        string(APPEND kept "${before}")
        if(passage_system STREQUAL system)
            string(APPEND kept "${body}")
        endif()
    endwhile()
    if(rest MATCHES "<!-- /?(windows|linux) -->")
        message(FATAL_ERROR "a marker of a passage stands alone or not on a line of its own")
    endif()
    string(APPEND kept "${rest}")
    set(${result} "${kept}" PARENT_SCOPE)
endfunction()

# Writes the system's page; a page that comes out the same keeps its time, so nothing
# downstream is redone.
function(trayface_platform_text input output system)
    file(READ "${input}" text)
    trayface_platform_text_of("${text}" ${system} kept)
    file(WRITE "${output}.new" "${kept}")
    file(COPY_FILE "${output}.new" "${output}" ONLY_IF_DIFFERENT)
    file(REMOVE "${output}.new")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    trayface_platform_text("${INPUT}" "${OUTPUT}" "${SYSTEM}")
endif()
