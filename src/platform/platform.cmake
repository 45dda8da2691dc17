# The platform layer: one interface, one backend compiled per system, plus the dummy backend
# that every build carries (it is also the test double). No Qt here, so the Windows backend
# builds on its own with a cross compiler.
set(TRAYFACE_PLATFORM_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(trayface_platform STATIC
    ${TRAYFACE_PLATFORM_DIR}/nativewindows.h
    ${TRAYFACE_PLATFORM_DIR}/replacefile.h
    ${TRAYFACE_PLATFORM_DIR}/toolwindow.h
    ${TRAYFACE_PLATFORM_DIR}/winsystem.h
    ${TRAYFACE_PLATFORM_DIR}/dummy/nativewindows_dummy.cpp)
target_include_directories(trayface_platform PUBLIC ${TRAYFACE_PLATFORM_DIR}/..)
target_link_libraries(trayface_platform PRIVATE trayface_warnings)

if(WIN32)
    target_sources(trayface_platform PRIVATE
        ${TRAYFACE_PLATFORM_DIR}/win/nativewindows_win.cpp
        ${TRAYFACE_PLATFORM_DIR}/win/replacefile_win.cpp
        ${TRAYFACE_PLATFORM_DIR}/win/winsystem_win.cpp
        ${TRAYFACE_PLATFORM_DIR}/dummy/toolwindow_none.cpp)
    target_link_libraries(trayface_platform PUBLIC user32)
    set(TRAYFACE_PLATFORM_BACKEND win)
else()
    target_sources(trayface_platform PRIVATE ${TRAYFACE_PLATFORM_DIR}/posix/replacefile_posix.cpp)
    find_package(PkgConfig QUIET)
    if(PkgConfig_FOUND)
        pkg_check_modules(TRAYFACE_XCB IMPORTED_TARGET xcb xcb-xtest)
    endif()
    if(TRAYFACE_XCB_FOUND)
        target_sources(trayface_platform PRIVATE
            ${TRAYFACE_PLATFORM_DIR}/x11/nativewindows_x11.cpp
            ${TRAYFACE_PLATFORM_DIR}/x11/toolwindow_x11.cpp)
        target_link_libraries(trayface_platform PRIVATE PkgConfig::TRAYFACE_XCB)
        set(TRAYFACE_PLATFORM_BACKEND x11)
    else()
        target_sources(trayface_platform PRIVATE
            ${TRAYFACE_PLATFORM_DIR}/dummy/create_dummy.cpp
            ${TRAYFACE_PLATFORM_DIR}/dummy/toolwindow_none.cpp)
        set(TRAYFACE_PLATFORM_BACKEND dummy)
    endif()
endif()
message(STATUS "trayface platform backend: ${TRAYFACE_PLATFORM_BACKEND}")
