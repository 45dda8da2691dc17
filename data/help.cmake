# Copies the help pages to <bin>/Help beside the executable; include() from data/CMakeLists.txt.
# Each page is a dependency, so editing a page recopies it on the next build.
file(GLOB TRAYFACE_HELP_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/Help/*)

set(TRAYFACE_HELP_OUTPUTS)
foreach(help_file IN LISTS TRAYFACE_HELP_FILES)
    get_filename_component(help_name ${help_file} NAME)
    set(help_output ${TRAYFACE_BIN_DIR}/Help/${help_name})
    add_custom_command(OUTPUT ${help_output}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${help_file} ${help_output}
        DEPENDS ${help_file}
        COMMENT "Copying Help/${help_name}"
        VERBATIM)
    list(APPEND TRAYFACE_HELP_OUTPUTS ${help_output})
endforeach()

add_custom_target(trayface_help ALL DEPENDS ${TRAYFACE_HELP_OUTPUTS})
