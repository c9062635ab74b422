# `lint`: clang-tidy 14, with the checks .clang-tidy names, over every source
# of the project in the compile_commands.json this build writes (generated
# sources and the build tree's own files are left out), on every core. Run
# it after a build: some sources include what the build generates (moc
# output), and a source found clean is checked again only once its object
# file has been rebuilt (cmake/lint.py). Any finding fails the target. Only
# version 14 is used, as its checks are the ones .clang-tidy was written
# against.

find_program(BROVIX_CLANG_TIDY NAMES clang-tidy-14 DOC "clang-tidy 14, for the lint target")
find_package(Python3 COMPONENTS Interpreter)
if(NOT BROVIX_CLANG_TIDY OR NOT Python3_Interpreter_FOUND)
    message(STATUS "clang-tidy 14 or Python 3 not found: no lint target")
    return()
endif()

cmake_host_system_information(RESULT _brovix_cores QUERY NUMBER_OF_LOGICAL_CORES)
add_custom_target(lint
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/lint.py ${BROVIX_CLANG_TIDY} ${PROJECT_SOURCE_DIR}
            ${PROJECT_BINARY_DIR} ${_brovix_cores}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    VERBATIM)
