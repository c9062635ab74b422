# Where things go when installed, and the build tree laid out the same way, so
# that the program finds its reader relative to itself in both.
include(GNUInstallDirs)

# The reader's folder as seen from the program's folder. Both are known now,
# so the program is told the relative path instead of assuming one layout.
file(RELATIVE_PATH BROVIX_READER_RELATIVE_DIR
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/brovix)
if(BROVIX_READER_RELATIVE_DIR STREQUAL "")
    set(BROVIX_READER_RELATIVE_DIR .)
endif()

# Every program lands in bin/ and the reader where the relative path from bin/
# leads, as after installation.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
cmake_path(SET BROVIX_LIBEXEC_OUTPUT_DIRECTORY NORMALIZE
           "${CMAKE_BINARY_DIR}/bin/${BROVIX_READER_RELATIVE_DIR}")
cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${BROVIX_LIBEXEC_OUTPUT_DIRECTORY}" NORMALIZE _reader_in_build)
if(NOT _reader_in_build)
    message(FATAL_ERROR
        "The reader's folder ${CMAKE_INSTALL_FULL_LIBEXECDIR}/brovix is ${BROVIX_READER_RELATIVE_DIR} "
        "from ${CMAKE_INSTALL_FULL_BINDIR}; the build tree cannot be laid out that way. Keep "
        "CMAKE_INSTALL_LIBEXECDIR and CMAKE_INSTALL_BINDIR under the same prefix.")
endif()
