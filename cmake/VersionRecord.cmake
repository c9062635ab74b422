# The program file's version record (file version, product version, file
# description), written into the brovix executable from the project's version.
configure_file(${PROJECT_SOURCE_DIR}/resources/version_record.cpp.in
               ${PROJECT_BINARY_DIR}/generated/version_record.cpp @ONLY)
target_sources(brovix PRIVATE ${PROJECT_BINARY_DIR}/generated/version_record.cpp)
