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
endfunction()

# A library of one folder: tavlero_library(NAME SOURCES ... [DEPS ...])
function(tavlero_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    tavlero_defaults(${name})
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
