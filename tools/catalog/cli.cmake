# The command-line tool and the CSV import it is built from.
find_library(CSV_LIBRARY NAMES csv REQUIRED)
find_path(CSV_INCLUDE_DIR NAMES csv.h REQUIRED)

add_library(brovix_catalog_import STATIC csv_import.cpp values.cpp)
target_include_directories(brovix_catalog_import PUBLIC ${PROJECT_SOURCE_DIR}/tools)
target_include_directories(brovix_catalog_import PRIVATE ${CSV_INCLUDE_DIR})
target_link_libraries(brovix_catalog_import PRIVATE ${CSV_LIBRARY} brovix_common)

# The SQL that loads a catalog into a database server; values in the forms
# the data layer shows them.
add_library(brovix_catalog_sql STATIC sql_script.cpp)
target_include_directories(brovix_catalog_sql PUBLIC ${PROJECT_SOURCE_DIR}/tools)
target_link_libraries(brovix_catalog_sql PRIVATE brovix_catalog_writer brovix_data_common brovix_common)

add_executable(brovix-catalog main.cpp)
target_link_libraries(brovix-catalog PRIVATE brovix_catalog_import brovix_catalog_writer brovix_catalog_sql)

# install and status: set up and check the catalog where the program reads it,
# through the program's own data layer.
add_library(brovix_catalog_setup STATIC
    ini_text.cpp
    odbc_ini_files.cpp
    program_catalog.cpp
    safe_write.cpp
    setup_install.cpp
    setup_status.cpp)
target_include_directories(brovix_catalog_setup PUBLIC ${PROJECT_SOURCE_DIR}/tools)
target_link_libraries(brovix_catalog_setup PUBLIC brovix_data brovix_common)
target_link_libraries(brovix-catalog PRIVATE brovix_catalog_setup)
