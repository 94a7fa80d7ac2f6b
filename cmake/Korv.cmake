# Build rules shared by every folder.

# A core library stays plain C++: configuring fails when one links Qt, directly or through
# another target.
function(korv_forbid_qt target)
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(libs)
        foreach(lib IN LISTS libs)
            if(lib MATCHES "^Qt[0-9]*::" OR lib MATCHES "_ui$")
                message(FATAL_ERROR "${target} is core code and must not link ${lib}")
            endif()
        endforeach()
    endif()
endfunction()

# One test executable per subsystem, registered with CTest under the subsystem's label.
function(korv_add_tests name label)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} korv_testsupport GTest::gmock GTest::gtest_main)
    # The environment travels as a launcher: the discovery script flattens a list given as
    # the ENVIRONMENT property, so that only its first variable would reach the tests.
    set(env KORV_SOURCE_DIR=${PROJECT_SOURCE_DIR} KORV_BINARY_DIR=${PROJECT_BINARY_DIR} QT_QPA_PLATFORM=offscreen)
    if(KORV_SANITIZE)
        # The window tests load system libraries that keep memory for the process's life.
        list(APPEND env LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0)
    endif()
    set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${env})
    gtest_discover_tests(${name}
        PROPERTIES LABELS ${label}
        DISCOVERY_TIMEOUT 60)
endfunction()
