# Warnings as an interface target that every target of ours links.
add_library(trayface_warnings INTERFACE)
if(MSVC)
    target_compile_options(trayface_warnings INTERFACE /W4 /permissive-)
    if(TRAYFACE_WERROR)
        target_compile_options(trayface_warnings INTERFACE /WX)
    endif()
else()
    target_compile_options(trayface_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
        -Wcast-align -Woverloaded-virtual)
    if(TRAYFACE_WERROR)
        target_compile_options(trayface_warnings INTERFACE -Werror)
    endif()
endif()
