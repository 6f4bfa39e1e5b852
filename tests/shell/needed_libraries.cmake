# Fails unless the program's dynamic section names libQt6Core and not libQt6Network, and the connection
# module's names libQt6Network: the program starts without the network libraries, which come with the
# module when the table first connects.
#   cmake -DREADELF=... -DPROGRAM=... -DMODULE=... -P needed_libraries.cmake
function(needed_of file out)
    execute_process(COMMAND ${READELF} --dynamic --wide ${file} OUTPUT_VARIABLE dynamic
                    RESULT_VARIABLE status ERROR_VARIABLE error)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${READELF} could not read ${file}: ${error}")
    endif()
    string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" entries "${dynamic}")
    set(${out} "${entries}" PARENT_SCOPE)
endfunction()

needed_of(${PROGRAM} program)
needed_of(${MODULE} module)
if(NOT program MATCHES "\\[libQt6Core\\.so")
    message(FATAL_ERROR "${PROGRAM} does not name libQt6Core; its entries: ${program}")
endif()
if(program MATCHES "\\[libQt6Network\\.so")
    message(FATAL_ERROR "${PROGRAM} needs libQt6Network at start-up; its entries: ${program}")
endif()
if(NOT module MATCHES "\\[libQt6Network\\.so")
    message(FATAL_ERROR "${MODULE} does not name libQt6Network; its entries: ${module}")
endif()
message(STATUS "${PROGRAM}: ${program}")
