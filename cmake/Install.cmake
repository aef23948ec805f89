# Installs zelbo like a desktop program: the executable and ReadMe.txt side by
# side in <prefix>/lib/zelbo (the program reads ReadMe.txt from its own
# folder), a link in <prefix>/bin, the desktop entry, the metainfo, the icons
# and the man page, all named after the application id.
# Include after the ui directory has defined the zelbo target.

include(GNUInstallDirs)

set(ZELBO_APP_DIR "lib/zelbo")
file(RELATIVE_PATH _zelbo_link_target "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${ZELBO_APP_DIR}/zelbo")

# The built program finds its ReadMe.txt too.
get_target_property(_zelbo_build_dir zelbo BINARY_DIR)
set(ZELBO_BUILT_README ${_zelbo_build_dir}/ReadMe.txt)
configure_file(${PROJECT_SOURCE_DIR}/ReadMe.txt ${ZELBO_BUILT_README} @ONLY)

set(ZELBO_DESKTOP_ENTRY ${PROJECT_BINARY_DIR}/resources/${ZELBO_APP_ID}.desktop)
set(ZELBO_METAINFO ${PROJECT_BINARY_DIR}/resources/${ZELBO_APP_ID}.metainfo.xml)
set(ZELBO_MAN_PAGE ${PROJECT_BINARY_DIR}/resources/zelbo.1)
configure_file(${PROJECT_SOURCE_DIR}/resources/${ZELBO_APP_ID}.desktop.in
               ${ZELBO_DESKTOP_ENTRY} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/${ZELBO_APP_ID}.metainfo.xml.in
               ${ZELBO_METAINFO} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/zelbo.1.in ${ZELBO_MAN_PAGE} @ONLY)

install(TARGETS zelbo RUNTIME DESTINATION ${ZELBO_APP_DIR})
install(FILES ${ZELBO_BUILT_README} DESTINATION ${ZELBO_APP_DIR})
install(CODE "
  set(_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${_bin}\")
  file(CREATE_LINK \"${_zelbo_link_target}\" \"\${_bin}/zelbo\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_bin}/zelbo\")
  message(STATUS \"Installing: \${_bin}/zelbo -> ${_zelbo_link_target}\")
")
install(FILES ${ZELBO_DESKTOP_ENTRY} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZELBO_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${ZELBO_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
