# What the Windows build adds: the resource file every executable carries
# (icon, version record, manifest), generated from the one version, and
# static linking, so no DLL has to lie beside the programs.

set(ZELBO_WINDOWS_RESOURCES ${PROJECT_SOURCE_DIR}/resources/windows)
set(ZELBO_WINDOWS_GENERATED ${PROJECT_BINARY_DIR}/generated/windows)
configure_file(${ZELBO_WINDOWS_RESOURCES}/version.rc.in
               ${ZELBO_WINDOWS_GENERATED}/version.rc @ONLY)
configure_file(${ZELBO_WINDOWS_RESOURCES}/zelbo.manifest.in
               ${ZELBO_WINDOWS_GENERATED}/zelbo.manifest @ONLY)
configure_file(${ZELBO_WINDOWS_RESOURCES}/zelbo.rc.in
               ${ZELBO_WINDOWS_GENERATED}/zelbo.rc @ONLY)

# What every target that calls Win32 itself compiles with: Windows 10 and
# later, as Qt 6 requires, the wide-character API, no min/max macros.
add_library(zelbo_win32_api INTERFACE)
target_compile_definitions(zelbo_win32_api INTERFACE
  WIN32_LEAN_AND_MEAN NOMINMAX UNICODE _UNICODE _WIN32_WINNT=0x0A00)
add_library(zelbo::win32_api ALIAS zelbo_win32_api)

# The C++ runtime, winpthread and libgcc linked in, for every executable
# (tests too, so wine needs no DLL search path).
add_link_options(-static)

# Gives an executable of ours the icon, the version record and the manifest.
function(zelbo_add_windows_resources target)
  target_sources(${target} PRIVATE ${ZELBO_WINDOWS_GENERATED}/zelbo.rc)
  set_property(SOURCE ${ZELBO_WINDOWS_GENERATED}/zelbo.rc APPEND PROPERTY OBJECT_DEPENDS
               ${ZELBO_WINDOWS_RESOURCES}/zelbo.ico ${ZELBO_WINDOWS_GENERATED}/zelbo.manifest
               ${ZELBO_WINDOWS_GENERATED}/version.rc)
  target_include_directories(${target} PRIVATE ${ZELBO_WINDOWS_GENERATED})
endfunction()
