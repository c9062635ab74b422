brovix_add_test(test_csv_import SOURCES test_csv_import.cpp LIBS brovix_catalog_import)

brovix_add_test(test_catalog_cli SOURCES test_catalog_cli.cpp)
target_compile_definitions(test_catalog_cli PRIVATE BROVIX_CATALOG_TOOL="$<TARGET_FILE:brovix-catalog>")
add_dependencies(test_catalog_cli brovix-catalog)

brovix_add_test(test_catalog_setup SOURCES test_catalog_setup.cpp)
target_compile_definitions(test_catalog_setup PRIVATE
    BROVIX_CATALOG_TOOL="$<TARGET_FILE:brovix-catalog>"
    BROVIX_DEMO_CATALOG="${BROVIX_DEMO_CATALOG}"
    BROVIX_DEMO_CSV="${CMAKE_BINARY_DIR}/demo/csv")
add_dependencies(test_catalog_setup brovix-catalog demo-catalog)
