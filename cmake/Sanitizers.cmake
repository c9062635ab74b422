# BROVIX_SANITIZE: everything compiled and linked with AddressSanitizer and
# UndefinedBehaviorSanitizer. Undefined behaviour stops the program, so that a
# test that meets it fails instead of printing a warning nobody reads.
#
# BROVIX_FUZZ (clang only): the libFuzzer targets in tests/fuzz. Every file
# gets libFuzzer's coverage instrumentation, so that the code a target calls
# guides it; only the targets link libFuzzer itself.
option(BROVIX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(BROVIX_FUZZ "Build the libFuzzer targets (clang)" OFF)

if(BROVIX_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
    # For the few tests that measure load rather than memory.
    add_compile_definitions(BROVIX_SANITIZED=1)
endif()

if(BROVIX_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "BROVIX_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# brovix_sanitize_executables(): gives every program of the project the
# sanitizer settings of tests/sanitize, where reports go to
# <build>/sanitizer-reports. Called once every target exists.
function(brovix_sanitize_executables)
    if(NOT BROVIX_SANITIZE)
        return()
    endif()
    set(BROVIX_SANITIZER_REPORTS ${CMAKE_BINARY_DIR}/sanitizer-reports)
    file(MAKE_DIRECTORY ${BROVIX_SANITIZER_REPORTS})
    file(READ ${PROJECT_SOURCE_DIR}/tests/sanitize/lsan.supp BROVIX_LSAN_SUPPRESSIONS)
    set(template ${PROJECT_SOURCE_DIR}/tests/sanitize/sanitizer_defaults.cpp.in)
    set(BROVIX_SANITIZER_EXTRA "")
    set(defaults ${CMAKE_BINARY_DIR}/sanitizer_defaults.cpp)
    configure_file(${template} ${defaults} @ONLY)
    # The catalog file's reader runs apart so that a damaged file may crash
    # libmdb in it: such a crash must stay the signal the data set reports.
    set(BROVIX_SANITIZER_EXTRA ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0")
    set(crashDefaults ${CMAKE_BINARY_DIR}/sanitizer_defaults_crashes.cpp)
    configure_file(${template} ${crashDefaults} @ONLY)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${PROJECT_SOURCE_DIR}/tests/sanitize/lsan.supp)
    _brovix_targets_in(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(target STREQUAL "brovix-mdb-reader")
            target_sources(${target} PRIVATE ${crashDefaults})
        elseif(type STREQUAL "EXECUTABLE")
            target_sources(${target} PRIVATE ${defaults})
        endif()
    endforeach()
endfunction()
