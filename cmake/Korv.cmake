# Build rules shared by every folder.

# A compiler cache where the machine has one: a second build on the same machine (another
# worktree, the sanitizer tree built again, CI after a session) compiles only what changed.
# Paths are taken relative to the source tree so that two checkouts share their entries.
function(korv_use_compiler_cache)
    find_program(KORV_CCACHE ccache)
    if(NOT KORV_CCACHE OR DEFINED CMAKE_CXX_COMPILER_LAUNCHER)
        return()
    endif()
    set(launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${KORV_CCACHE})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher} PARENT_SCOPE)
endfunction()

# A core library stays plain C++: configuring fails when one links Qt, directly or through
# another target. The check runs once, when the top folder has been read, over the finished link
# graph, so that a link added after this call or by another folder is seen as well.
function(korv_forbid_qt target)
    set_property(GLOBAL APPEND PROPERTY KORV_CORE_TARGETS ${target})
    get_property(armed GLOBAL PROPERTY KORV_QT_CHECK_ARMED)
    if(NOT armed)
        set_property(GLOBAL PROPERTY KORV_QT_CHECK_ARMED TRUE)
        cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL korv_check_core_without_qt)
    endif()
endfunction()

# A Qt library by name: Qt's own targets, and the ui/ library of any folder.
function(korv_is_qt item out)
    if(item MATCHES "^Qt[0-9]*::" OR item MATCHES "_ui$")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# What a target links, as names: its own link list and its usage requirements. A generator
# expression counts as linking every name it mentions ($<LINK_ONLY:x> is x), since the
# configuration it depends on is not known yet.
function(korv_linked_names target out)
    get_target_property(real ${target} ALIASED_TARGET)
    if(real)
        set(target ${real})
    endif()
    set(entries "")
    get_target_property(imported ${target} IMPORTED)
    if(NOT imported)
        get_target_property(own ${target} LINK_LIBRARIES)
        if(own)
            list(APPEND entries ${own})
        endif()
    endif()
    get_target_property(usage ${target} INTERFACE_LINK_LIBRARIES)
    if(usage)
        list(APPEND entries ${usage})
    endif()
    set(names "")
    foreach(entry IN LISTS entries)
        # A list inside an expression splits it across entries, so any piece of one counts.
        if(entry MATCHES "[$<>]")
            string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*" mentioned "${entry}")
            list(APPEND names ${mentioned})
        else()
            list(APPEND names ${entry})
        endif()
    endforeach()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# The shortest chain of links from root to a Qt library, as "a -> b -> Qt6::Widgets", or empty.
# Breadth first, with each name's predecessor kept at the same index in a second list.
function(korv_qt_chain root out)
    set(nodes ${root})
    set(parents -1)
    set(index 0)
    list(LENGTH nodes count)
    while(index LESS count)
        list(GET nodes ${index} node)
        korv_is_qt(${node} qt)
        if(qt AND index GREATER 0)
            set(chain ${node})
            list(GET parents ${index} step)
            while(step GREATER -1)
                list(GET nodes ${step} name)
                list(PREPEND chain ${name})
                list(GET parents ${step} step)
            endwhile()
            list(JOIN chain " -> " text)
            set(${out} "${text}" PARENT_SCOPE)
            return()
        endif()
        if(TARGET ${node} AND NOT qt)
            korv_linked_names(${node} names)
            foreach(name IN LISTS names)
                if(NOT name IN_LIST nodes)
                    korv_is_qt(${name} named_qt)
                    if(named_qt OR TARGET ${name})
                        list(APPEND nodes ${name})
                        list(APPEND parents ${index})
                    endif()
                endif()
            endforeach()
        endif()
        math(EXPR index "${index} + 1")
        list(LENGTH nodes count)
    endwhile()
    set(${out} "" PARENT_SCOPE)
endfunction()

# Every core library named by korv_forbid_qt, with each chain that reaches Qt in one message.
function(korv_check_core_without_qt)
    get_property(targets GLOBAL PROPERTY KORV_CORE_TARGETS)
    list(REMOVE_DUPLICATES targets)
    set(broken "")
    foreach(target IN LISTS targets)
        if(NOT TARGET ${target})
            message(FATAL_ERROR "korv_forbid_qt(${target}): there is no such target")
        endif()
        korv_qt_chain(${target} chain)
        if(chain)
            string(APPEND broken "\n  ${target} is core code and must not link Qt: ${chain}")
        endif()
    endforeach()
    if(broken)
        message(FATAL_ERROR "A core library links Qt:${broken}")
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
    # A test that hangs ends, with its processes, instead of holding the whole run.
    gtest_discover_tests(${name}
        PROPERTIES LABELS ${label} TIMEOUT 900
        DISCOVERY_TIMEOUT 60)
endfunction()
