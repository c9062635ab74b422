# brovix_gzip(INPUT OUTPUT): compresses INPUT into OUTPUT at build time, as
# Debian expects of manual pages and changelogs (GzipFile.cmake). Every
# compressed file of the build is made this way.
include_guard(GLOBAL)

find_program(BROVIX_GZIP gzip REQUIRED)

function(brovix_gzip input output)
    cmake_path(GET output PARENT_PATH _dir)
    cmake_path(GET input FILENAME _name)
    add_custom_command(
        OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
        COMMAND ${CMAKE_COMMAND} -DGZIP=${BROVIX_GZIP} -DINPUT=${input} -DOUTPUT=${output}
                -P ${PROJECT_SOURCE_DIR}/cmake/GzipFile.cmake
        DEPENDS ${input} ${PROJECT_SOURCE_DIR}/cmake/GzipFile.cmake
        COMMENT "Compressing ${_name}"
        VERBATIM)
endfunction()
