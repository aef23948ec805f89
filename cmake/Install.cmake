# Installs zelbo like a desktop program: the executable and ReadMe.txt side by
# side in <prefix>/lib/zelbo (the program reads ReadMe.txt from its own
# folder), a link in <prefix>/bin, the desktop entry and the icon.
# Include after the ui directory has defined the zelbo target.

include(GNUInstallDirs)

set(ZELBO_APP_DIR "lib/zelbo")
file(RELATIVE_PATH _zelbo_link_target "/prefix/${CMAKE_INSTALL_BINDIR}"
     "/prefix/${ZELBO_APP_DIR}/zelbo")

# The built program finds its ReadMe.txt too.
get_target_property(_zelbo_build_dir zelbo BINARY_DIR)
configure_file(${PROJECT_SOURCE_DIR}/ReadMe.txt ${_zelbo_build_dir}/ReadMe.txt COPYONLY)

configure_file(${PROJECT_SOURCE_DIR}/resources/zelbo.desktop.in
               ${PROJECT_BINARY_DIR}/resources/zelbo.desktop @ONLY)

install(TARGETS zelbo RUNTIME DESTINATION ${ZELBO_APP_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/ReadMe.txt DESTINATION ${ZELBO_APP_DIR})
install(CODE "
  set(_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${_bin}\")
  file(CREATE_LINK \"${_zelbo_link_target}\" \"\${_bin}/zelbo\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_bin}/zelbo\")
  message(STATUS \"Installing: \${_bin}/zelbo -> ${_zelbo_link_target}\")
")
install(FILES ${PROJECT_BINARY_DIR}/resources/zelbo.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/zelbo.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)

if(ZELBO_BUILD_TESTS)
  find_program(ZELBO_DESKTOP_FILE_VALIDATE desktop-file-validate)
  if(ZELBO_DESKTOP_FILE_VALIDATE)
    add_test(NAME desktop_entry
             COMMAND ${ZELBO_DESKTOP_FILE_VALIDATE} ${PROJECT_BINARY_DIR}/resources/zelbo.desktop)
  endif()
endif()
