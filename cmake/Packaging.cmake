# The Debian package: `cpack -G DEB` in the build folder writes
# brovix_<product version>-<revision>_<arch>.deb from the install rules.
#
# The package carries the product version (the one users see), not the
# program file's version, and registers nothing system-wide: the ODBC data
# source is the user's own (~/.odbc.ini), so there are no maintainer scripts.

include(GNUInstallDirs)

# Debian wants a copyright file and a gzip'ed changelog in the doc folder.
# They are Debian's, not the program's: cpack adds them to the package's
# staging tree (DebianDocs.cmake), and `cmake --install` leaves them out.
# cpack builds every target first, so the compressed changelog is there. The
# changelog is the package's history, each entry with its own version: the
# packaging test checks that its newest entry is this release.
include(Gzip)
set(BROVIX_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/resources/debian)
set(BROVIX_DEBIAN_BUILD_DIR ${CMAKE_BINARY_DIR}/debian)
brovix_gzip(${BROVIX_DEBIAN_DIR}/changelog ${BROVIX_DEBIAN_BUILD_DIR}/changelog.Debian.gz)
add_custom_target(brovix-debian-docs ALL DEPENDS ${BROVIX_DEBIAN_BUILD_DIR}/changelog.Debian.gz)
set(CPACK_BROVIX_DEBIAN_DOCS ${BROVIX_DEBIAN_DIR}/copyright ${BROVIX_DEBIAN_BUILD_DIR}/changelog.Debian.gz)
set(CPACK_BROVIX_DEBIAN_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/brovix)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianDocs.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brovix)
set(CPACK_PACKAGE_VENDOR "Brovix developers")
set(CPACK_PACKAGE_VERSION ${BROVIX_PRODUCT_VERSION})
set(CPACK_PACKAGE_CONTACT "Brovix developers <packages@brovix.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://brovix.example/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop browser for a product catalog")
# The long description as it appears in the control file: lines under 80
# characters, paragraphs parted by a blank line. Read here rather than named
# as the description file, which cpack would XML-escape.
file(READ ${BROVIX_DEBIAN_DIR}/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BROVIX_DEBIAN_DIR}/description)
# Values reach cpack as written (quotes and all).
set(CPACK_VERBATIM_VARIABLES ON)

set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

find_program(BROVIX_DPKG dpkg)
if(BROVIX_DPKG)
    execute_process(COMMAND ${BROVIX_DPKG} --print-architecture
                    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()
set(CPACK_DEBIAN_PACKAGE_NAME brovix)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the programs link come from dpkg-shlibdeps (that covers the
# web engine's helper process and resources too, through the web engine's own
# dependencies); the list below is what is loaded or run by name at run time
# and so cannot be computed: the ODBC set-up library (dlopen), the MDBTools
# ODBC driver the data source names, the toolkit's extra platform plugins,
# the fonts the windows are drawn with, and xdg-open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libodbcinst2, odbc-mdbtools, qt6-qpa-plugins, fonts-comic-neue, fonts-liberation2, xdg-utils")
# Recommended: the toolkit's Wayland plugin, for a Wayland session without
# XWayland (with an X server the program prefers X11), and notify-send, which
# tells a user who started the program from the menu why it cannot start.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, libnotify-bin")

include(CPack)
