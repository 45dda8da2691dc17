# Configures the whole project in scratch trees with one of its needs hidden: configuring fails
# and names the Debian package to install. Run with -DTRAYFACE_ROOT=<repo> -DSCRATCH=<dir>
# -DGENERATOR=<generator> -DMAKE_PROGRAM=<program>.
function(configure_fails name expected_text)
    set(binary ${SCRATCH}/${name})
    file(REMOVE_RECURSE ${binary})
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${TRAYFACE_ROOT} -B ${binary} -G ${GENERATOR}
            -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM} ${ARGN}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    file(REMOVE_RECURSE ${binary})
    string(REPLACE "\n" " " flat "${output}")
    string(REGEX REPLACE " +" " " flat "${flat}")
    if(result EQUAL 0)
        message(SEND_ERROR "${name}: configuring succeeded, it must fail:\n${output}")
    elseif(NOT flat MATCHES "${expected_text}")
        message(SEND_ERROR "${name}: the output lacks \"${expected_text}\":\n${output}")
    else()
        message(STATUS "${name}: as expected")
    endif()
endfunction()

configure_fails(tests_asked_for_without_googletest "apt-get install libgtest-dev libgmock-dev"
    -DTRAYFACE_BUILD_TESTS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)
configure_fails(no_qt "Qt 6.4 or later .* apt-get install qt6-base-dev" -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON)
