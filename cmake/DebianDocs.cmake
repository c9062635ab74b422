# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) once the files are staged and before
# the package is made: adds the copyright file and the compressed changelog
# that Debian wants in the package's doc folder. md5sums are computed later,
# so they cover these files too. file(COPY), not file(INSTALL): cpack sets
# DESTDIR, which file(INSTALL) would add a second time.
set(_doc_dir "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_BROVIX_DEBIAN_DOCDIR}")
file(COPY ${CPACK_BROVIX_DEBIAN_DOCS} DESTINATION "${_doc_dir}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
     DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
