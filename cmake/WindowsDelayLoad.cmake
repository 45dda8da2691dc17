# Delayed loading of the system DLLs that the static Qt imports only for what this program never
# does: Direct3D (Qt's rendering hardware interface and GPU detection), the common file dialogs,
# network shares, NTFS permission checks, sockets, UI Automation's variants and version
# resources, and the multimedia timers (Qt's precise timers; the face's timer is a window
# timer). Windows then loads such a DLL at its first call instead of at every start; under
# Wine, d3d11.dll alone brings wined3d and OpenGL into the process, comdlg32.dll the printing
# system, winmm.dll the audio compression manager, and they cost a few megabytes of memory that
# a clock at rest never needs.
#
# The delay-import libraries are made at configure time from mingw-w64's own import libraries
# (their function exports, by dlltool) under their usual names in a folder that the linker
# searches first, so that every -l<name> on the link line, Qt's own included, takes them.

set(TRAYFACE_DELAY_LOADED_DLLS d3d11 dxgi d3d9 comdlg32 netapi32 authz wtsapi32 userenv version
    shlwapi ws2_32 oleaut32 winmm)

function(trayface_delay_load target)
    set(folder ${CMAKE_BINARY_DIR}/delayload)
    get_filename_component(compiler_dir ${CMAKE_CXX_COMPILER} DIRECTORY)
    find_program(TRAYFACE_DLLTOOL NAMES ${TRAYFACE_MINGW_TRIPLET}-dlltool x86_64-w64-mingw32-dlltool dlltool
        HINTS ${compiler_dir})
    find_program(TRAYFACE_NM NAMES ${TRAYFACE_MINGW_TRIPLET}-nm x86_64-w64-mingw32-nm nm HINTS ${compiler_dir})
    if(NOT TRAYFACE_DLLTOOL OR NOT TRAYFACE_NM)
        message(STATUS "No dlltool or nm for mingw-w64: ${target} loads every system DLL at its start")
        return()
    endif()
    file(MAKE_DIRECTORY ${folder})
    foreach(name IN LISTS TRAYFACE_DELAY_LOADED_DLLS)
        find_library(trayface_import_${name} NAMES lib${name}.a NO_CACHE)
        set(import ${trayface_import_${name}})
        set(delayed ${folder}/lib${name}.a)
        if(NOT import)
            message(STATUS "No import library lib${name}.a: ${name} stays loaded at the start")
            continue()
        endif()
        # A DLL added to the list relinks the program.
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${delayed})
        if(EXISTS ${delayed} AND NOT ${import} IS_NEWER_THAN ${delayed})
            continue()
        endif()
        execute_process(COMMAND ${TRAYFACE_DLLTOOL} --identify ${import}
            OUTPUT_VARIABLE dll OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
        execute_process(COMMAND ${TRAYFACE_NM} -g --defined-only ${import}
            OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
        string(APPEND symbols "\n")
        # A function export has its import slot (I __imp_name) and its jump stub (T name).
        string(REGEX MATCHALL "[0-9a-f]+ T [A-Za-z0-9_]+\n" stubs "${symbols}")
        set(exports "")
        foreach(stub IN LISTS stubs)
            string(REGEX REPLACE "^[0-9a-f]+ T ([A-Za-z0-9_]+)\n$" "\\1" function "${stub}")
            if(symbols MATCHES " I __imp_${function}\n")
                string(APPEND exports "${function}\n")
            endif()
        endforeach()
        file(WRITE ${folder}/${name}.def "LIBRARY ${dll}\nEXPORTS\n${exports}")
        execute_process(COMMAND ${TRAYFACE_DLLTOOL} --input-def ${folder}/${name}.def
            --output-delaylib ${delayed} COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    target_link_directories(${target} PRIVATE ${folder})
    # The loader routine that loads a DLL at its first call, taken in before the stubs that call it.
    target_link_options(${target} PRIVATE -Wl,--undefined=__delayLoadHelper2)
    target_link_libraries(${target} PRIVATE delayimp)
endfunction()
