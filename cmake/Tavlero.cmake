# Settings shared by every target of our own.

# Warnings on our code everywhere; errors only where TAVLERO_WERROR asks (CI and developers), never in
# a user's plain build, where a newer compiler's new warning must not stop the build.
function(tavlero_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(TAVLERO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(TAVLERO_FUZZ)
        # Coverage instrumentation everywhere, so the fuzzer sees into the libraries too.
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined,fuzzer-no-link
                                                 -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
    # Tests, fuzz targets and benchmarks may include each other's helpers ("tests/server/...").
    file(RELATIVE_PATH _here ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    if(_here MATCHES "^(tests|fuzz|bench)(/|$)")
        target_include_directories(${target} PRIVATE ${TAVLERO_INCLUDE_ROOT}/_tests)
    endif()
endfunction()

# Folders are targets, and a target sees only the folders it links.
#
# Every library's public include folder is one of its own in the build tree,
# ${TAVLERO_INCLUDE_ROOT}/<target>/, holding the library's folder under its path from the project root as
# links into the sources: for tavlero_table_board, include/tavlero_table_board/table/board is a link to
# <src>/table/board. Includes keep their form ("table/board/board_imp.h"), and an include of a folder
# that is not a (transitive) dependency does not resolve. A folder that holds another target's folder
# (table/ holds table/board/) is not linked whole: its entries are linked one by one, leaving out the
# other target's folder, so "table/board/x.h" resolves only for those that link that target. The
# project root is on nobody's include path.
set(TAVLERO_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)
set_property(GLOBAL PROPERTY TAVLERO_TARGET_FOLDERS "")

# The folder of a library: the deepest folder that holds all its sources (generated sources, given
# with absolute paths, do not count), relative to the project root.
function(_tavlero_folder_of out)
    set(common "")
    set(first TRUE)
    foreach(source IN LISTS ARGN)
        if(IS_ABSOLUTE "${source}")
            continue()
        endif()
        get_filename_component(dir "${source}" DIRECTORY)
        if(first)
            set(common "${dir}")
            set(first FALSE)
        endif()
        while(NOT common STREQUAL "")
            string(FIND "${dir}/" "${common}/" at)
            if(at EQUAL 0)
                break()
            endif()
            get_filename_component(common "${common}" DIRECTORY)
        endwhile()
    endforeach()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${common})
    string(REGEX REPLACE "/$" "" folder "${folder}")
    set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# Links the sources' folder `rel` at `dest`, leaving out the folders of other targets below it.
function(_tavlero_link_tree dest rel folders)
    set(nested FALSE)
    foreach(other IN LISTS folders)
        string(FIND "${other}" "${rel}/" at)
        if(at EQUAL 0)
            set(nested TRUE)
        endif()
    endforeach()
    get_filename_component(parent "${dest}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT nested)
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${rel}" "${dest}" SYMBOLIC)
        return()
    endif()
    file(MAKE_DIRECTORY "${dest}")
    # A new file in such a folder reconfigures the build, so that it gets its link.
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE "${PROJECT_SOURCE_DIR}/${rel}"
         "${PROJECT_SOURCE_DIR}/${rel}/*")
    foreach(entry IN LISTS entries)
        set(sub "${rel}/${entry}")
        if(sub IN_LIST folders)
            continue()
        endif()
        set(holds FALSE)
        foreach(other IN LISTS folders)
            string(FIND "${other}" "${sub}/" at)
            if(at EQUAL 0)
                set(holds TRUE)
            endif()
        endforeach()
        if(holds)
            _tavlero_link_tree("${dest}/${entry}" "${sub}" "${folders}")
        else()
            file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${sub}" "${dest}/${entry}" SYMBOLIC)
        endif()
    endforeach()
endfunction()

# Run once at the end of the configuration, when every library's folder is known.
function(_tavlero_make_include_folders)
    get_property(entries GLOBAL PROPERTY TAVLERO_TARGET_FOLDERS)
    set(folders "")
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "^[^=]*=" "" folder "${entry}")
        list(APPEND folders "${folder}")
    endforeach()
    # The include folders of libraries that are gone.
    set(names _tests)
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "=.*$" "" name "${entry}")
        list(APPEND names "${name}")
    endforeach()
    file(GLOB present LIST_DIRECTORIES true RELATIVE "${TAVLERO_INCLUDE_ROOT}" "${TAVLERO_INCLUDE_ROOT}/*")
    foreach(name IN LISTS present)
        if(NOT name IN_LIST names)
            file(REMOVE_RECURSE "${TAVLERO_INCLUDE_ROOT}/${name}")
        endif()
    endforeach()
    foreach(entry IN LISTS entries)
        string(REGEX REPLACE "=.*$" "" name "${entry}")
        string(REGEX REPLACE "^[^=]*=" "" folder "${entry}")
        # Only links live here; removing them leaves the sources alone.
        file(REMOVE_RECURSE "${TAVLERO_INCLUDE_ROOT}/${name}")
        _tavlero_link_tree("${TAVLERO_INCLUDE_ROOT}/${name}/${folder}" "${folder}" "${folders}")
    endforeach()
    file(REMOVE_RECURSE "${TAVLERO_INCLUDE_ROOT}/_tests")
    file(MAKE_DIRECTORY "${TAVLERO_INCLUDE_ROOT}/_tests")
    foreach(dir IN ITEMS tests fuzz bench)
        file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${dir}" "${TAVLERO_INCLUDE_ROOT}/_tests/${dir}" SYMBOLIC)
    endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _tavlero_make_include_folders)

# A library of one folder: tavlero_library(NAME SOURCES ... [DEPS ...]). Without sources it is a
# library of headers only.
function(tavlero_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    _tavlero_folder_of(folder ${ARG_SOURCES})
    set_property(GLOBAL APPEND PROPERTY TAVLERO_TARGET_FOLDERS "${name}=${folder}")
    if(ARG_SOURCES)
        add_library(${name} STATIC ${ARG_SOURCES})
        target_include_directories(${name} PUBLIC ${TAVLERO_INCLUDE_ROOT}/${name})
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
        tavlero_defaults(${name})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${TAVLERO_INCLUDE_ROOT}/${name})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# A GoogleTest executable registered with CTest: tavlero_test(NAME SOURCES ... [DEPS ...])
function(tavlero_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    tavlero_defaults(${name})
    include(GoogleTest)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# A test program that looks at a real screen: tavlero_xserver_test(NAME SOURCES ... [DEPS ...]). Its main
# (tests/xserver) starts an X server of its own and sets DISPLAY and QT_QPA_PLATFORM=xcb for it; CTest
# runs the program as one test, skipped where the machine has no Xvfb.
function(tavlero_xserver_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE xserver_support ${ARG_DEPS} GTest::gtest GTest::gmock)
    tavlero_defaults(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 120
                                            SKIP_REGULAR_EXPRESSION "no X server for the screen tests")
endfunction()
