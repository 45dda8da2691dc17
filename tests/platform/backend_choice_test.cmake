# Configures backend_choice/ in scratch trees: without pkg-config, or with a pkg-config that
# finds no xcb, configuring fails and names the Debian packages, unless the dummy backend is
# asked for. Run with -DTRAYFACE_ROOT=<repo> -DSCRATCH=<dir> -DGENERATOR=<generator>
# -DMAKE_PROGRAM=<program>.
set(failures 0)

function(configure_case name expect_success expected_text)
    set(binary ${SCRATCH}/${name})
    file(REMOVE_RECURSE ${binary})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${SCRATCH}/nowhere PKG_CONFIG_LIBDIR=${SCRATCH}/nowhere
            ${CMAKE_COMMAND} -S ${TRAYFACE_ROOT}/tests/platform/backend_choice -B ${binary}
            -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} -DTRAYFACE_ROOT=${TRAYFACE_ROOT} ${ARGN}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    string(REPLACE "\n" " " flat "${output}")
    string(REGEX REPLACE " +" " " flat "${flat}")
    if(expect_success AND NOT result EQUAL 0)
        message(SEND_ERROR "${name}: configuring failed:\n${output}")
    elseif(NOT expect_success AND result EQUAL 0)
        message(SEND_ERROR "${name}: configuring succeeded, it must fail:\n${output}")
    elseif(NOT flat MATCHES "${expected_text}")
        message(SEND_ERROR "${name}: the output lacks \"${expected_text}\":\n${output}")
    else()
        message(STATUS "${name}: as expected")
    endif()
endfunction()

set(packages "libxcb1-dev libxcb-xtest0-dev libxcb-damage0-dev libxcb-res0-dev")
configure_case(no_pkgconfig FALSE "pkg-config is not installed.*${packages}.*-DTRAYFACE_PLATFORM=dummy"
    -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON)
configure_case(no_xcb FALSE "pkg-config finds no xcb, xcb-xtest, xcb-damage and xcb-res.*${packages}.*-DTRAYFACE_PLATFORM=dummy")
configure_case(dummy_asked_for TRUE "trayface platform backend: dummy"
    -DTRAYFACE_PLATFORM=dummy -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON)
configure_case(unknown_backend FALSE "TRAYFACE_PLATFORM is \"wayland\"" -DTRAYFACE_PLATFORM=wayland)
