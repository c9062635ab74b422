# `format` rewrites the project's C++ files with .clang-format; `format-check`
# fails, naming each place, where a file deviates from it. Both run this file
# again in script mode at build time, so that a file added since configuring
# is covered too. Only clang-format 14 is used: another version formats some
# constructs differently, and the tree would flip between the two.

if(CMAKE_SCRIPT_MODE_FILE)
    # Script mode: -DBROVIX_CLANG_FORMAT=... -DBROVIX_SOURCE_DIR=... -DBROVIX_FORMAT_MODE=fix|check
    set(files "")
    foreach(folder src tools tests bench)
        file(GLOB_RECURSE found ${BROVIX_SOURCE_DIR}/${folder}/*.cpp ${BROVIX_SOURCE_DIR}/${folder}/*.h
             ${BROVIX_SOURCE_DIR}/${folder}/*.c)
        list(APPEND files ${found})
    endforeach()
    list(SORT files)
    if(BROVIX_FORMAT_MODE STREQUAL "fix")
        execute_process(COMMAND ${BROVIX_CLANG_FORMAT} -i ${files} RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "clang-format failed")
        endif()
    else()
        execute_process(COMMAND ${BROVIX_CLANG_FORMAT} --dry-run --Werror ${files}
                        RESULT_VARIABLE failed ERROR_VARIABLE report)
        if(failed)
            string(REGEX MATCHALL "[^\n]*error: code should be clang-formatted[^\n]*" places "${report}")
            list(LENGTH places count)
            message("${report}")
            message(FATAL_ERROR "${count} places deviate from .clang-format; `cmake --build <build> --target format` fixes them")
        endif()
        list(LENGTH files count)
        message(STATUS "format-check: ${count} files as .clang-format wants them")
    endif()
    return()
endif()

find_program(BROVIX_CLANG_FORMAT NAMES clang-format-14 clang-format DOC "clang-format 14, for the format targets")
if(BROVIX_CLANG_FORMAT)
    execute_process(COMMAND ${BROVIX_CLANG_FORMAT} --version OUTPUT_VARIABLE version)
    if(NOT version MATCHES "version 14\\.")
        message(STATUS "${BROVIX_CLANG_FORMAT} is not version 14: no format targets")
        set(BROVIX_CLANG_FORMAT "")
    endif()
endif()
if(NOT BROVIX_CLANG_FORMAT)
    message(STATUS "clang-format 14 not found: no format targets")
    return()
endif()

foreach(mode fix check)
    set(name format)
    if(mode STREQUAL "check")
        set(name format-check)
    endif()
    add_custom_target(${name}
        COMMAND ${CMAKE_COMMAND} -DBROVIX_CLANG_FORMAT=${BROVIX_CLANG_FORMAT}
                -DBROVIX_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DBROVIX_FORMAT_MODE=${mode}
                -P ${CMAKE_CURRENT_LIST_FILE}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        VERBATIM)
endforeach()
