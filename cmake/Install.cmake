# What `cmake --install` puts where (the folders of GNUInstallDirs, set up in
# InstallDirs.cmake). Only the program, the catalog tool, the reader, the
# program's two modules and the files a desktop needs are installed: test,
# bench and demo-tool executables have no install rules, so they never leave
# the build tree.

set(_app_id example.brovix.Brovix)
set(_resources ${PROJECT_SOURCE_DIR}/resources)
set(_data_dir ${CMAKE_INSTALL_DATADIR}/brovix)

install(TARGETS brovix brovix-catalog RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for the reader at BROVIX_READER_RELATIVE_DIR from its own
# folder, which is this folder as seen from the programs' folder.
install(TARGETS brovix-mdb-reader brovix-odbc-reader RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/brovix)
# The picture fetch and web engine modules, loaded by the program from the
# same folder.
install(TARGETS brovix-photos brovix-webengine LIBRARY DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/brovix)

# The demo catalog and its photos (target demo-catalog), for a user's first run.
install(FILES ${BROVIX_DEMO_CATALOG} DESTINATION ${_data_dir})
install(DIRECTORY ${CMAKE_BINARY_DIR}/demo/photos/ DESTINATION ${_data_dir}/photos)
install(FILES ${_resources}/screenshots/main-window.png DESTINATION ${_data_dir}/screenshots)

# Desktop integration: the menu entry, the icon theme's icons (drawn at build
# time by brovix-artwork) and the software-centre description.
install(FILES ${_resources}/desktop/${_app_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS BROVIX_ICON_SIZES)
    install(FILES ${BROVIX_ARTWORK_DIR}/icon-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${_app_id}.png)
endforeach()
install(FILES ${_resources}/brovix.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${_app_id}.svg)

# The release shown by software centres is the product version.
configure_file(${_resources}/metainfo/${_app_id}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/generated/${_app_id}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/generated/${_app_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages, installed compressed. They carry the release's version and
# date from the project (resources/man/*.1.in). The glob is checked again at
# build time, so a page added to resources/man is picked up without a manual
# reconfigure.
include(Gzip)
file(GLOB _man_pages CONFIGURE_DEPENDS ${_resources}/man/*.1.in)
set(_man_outputs)
foreach(page IN LISTS _man_pages)
    cmake_path(GET page STEM LAST_ONLY _name)
    configure_file(${page} ${PROJECT_BINARY_DIR}/man/${_name} @ONLY)
    brovix_gzip(${PROJECT_BINARY_DIR}/man/${_name} ${PROJECT_BINARY_DIR}/man/${_name}.gz)
    list(APPEND _man_outputs ${PROJECT_BINARY_DIR}/man/${_name}.gz)
endforeach()
add_custom_target(brovix-man-pages ALL DEPENDS ${_man_outputs})
install(FILES ${_man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
