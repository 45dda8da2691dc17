# The static Qt links resources of its own into every program: the pictures of the common style
# (about 350 KB of file-dialog, dock-widget and toolbar icons at every size), those of the macOS
# style, the shaders of the backing store's GPU composition (only for OpenGL and Quick widgets)
# and the colour profile of the PDF writer. trayface.exe shows none of them: the Windows styles
# take the message boxes' icons from the system, its buttons and context menus carry none, and
# it paints through the raster backing store alone. They are left out of the link; the two that
# Qt registers by name at its start get a registration with nothing in it.

set(TRAYFACE_OMITTED_QT_RESOURCES qstyle qstyle1 gui_shaders qpdf)

function(trayface_omit_qt_resources target)
    foreach(module IN ITEMS Gui Widgets)
        foreach(number RANGE 1 9)
            set(resource Qt6::${module}_resources_${number})
            if(NOT TARGET ${resource})
                continue()
            endif()
            get_target_property(configurations ${resource} IMPORTED_CONFIGURATIONS)
            foreach(configuration IN LISTS configurations)
                get_target_property(objects ${resource} IMPORTED_OBJECTS_${configuration})
                foreach(object IN LISTS objects)
                    get_filename_component(object_name ${object} NAME)
                    foreach(name IN LISTS TRAYFACE_OMITTED_QT_RESOURCES)
                        if(object_name STREQUAL "qrc_${name}.cpp.obj")
                            set_property(TARGET ${resource} PROPERTY IMPORTED_OBJECTS_${configuration} "")
                        endif()
                    endforeach()
                endforeach()
            endforeach()
        endforeach()
    endforeach()
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src/resources/qtresources_omitted.cpp)
endfunction()
