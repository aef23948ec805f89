# The one version: project() holds the file version, ZELBO_PRODUCT_VERSION the
# product version. Code reads both from a generated header through
# zelbo::version; the desktop entry, the metainfo and ReadMe.txt get them by
# configure_file.

# The About box's short form: major, then minor and patch digits (0.7.5 -> 0.75).
set(ZELBO_SHORT_VERSION
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}${PROJECT_VERSION_PATCH}")

configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in
               ${PROJECT_BINARY_DIR}/generated/version/Version.h @ONLY)

add_library(zelbo_version INTERFACE)
target_include_directories(zelbo_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
add_library(zelbo::version ALIAS zelbo_version)
