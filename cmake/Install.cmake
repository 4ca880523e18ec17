# What `cmake --install` puts where (GNUInstallDirs): the program and, on freedesktop systems,
# its manual page and its menu entry, AppStream metadata and icons, all three named by the
# application id; the program announces the same id at start-up (desktop_integration.cpp) so
# that docks and Wayland compositors match its windows to the menu entry.
if(WIN32)
    # A Windows program keeps its DLLs, plugins and texts in its own folder, beside the .exe.
    # (Not a cache setting: Qt's packages have already made GNUInstallDirs' bin one.)
    set(CMAKE_INSTALL_BINDIR .)
endif()
include(GNUInstallDirs)

set(TIVERON_SITE "http://${SiteAddress}")

install(TARGETS tiveron RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
    set(_linux ${PROJECT_SOURCE_DIR}/share/linux)
    set(_generated ${PROJECT_BINARY_DIR}/share/linux)
    configure_file(${_linux}/tiveron.desktop.in ${_generated}/${TIVERON_APP_ID}.desktop @ONLY)
    configure_file(${_linux}/tiveron.metainfo.xml.in ${_generated}/${TIVERON_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${_generated}/${TIVERON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${_generated}/${TIVERON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    # The manual page, compressed as Debian installs them; -n leaves out the name and time stamp,
    # so the same page always packs the same.
    configure_file(${_linux}/tiveron.1.in ${_generated}/tiveron.1 @ONLY)
    add_custom_command(OUTPUT ${_generated}/tiveron.1.gz
        COMMAND gzip -9nkf tiveron.1
        DEPENDS ${_generated}/tiveron.1
        WORKING_DIRECTORY ${_generated}
        VERBATIM)
    add_custom_target(tiveron_manual_page ALL DEPENDS ${_generated}/tiveron.1.gz)
    install(FILES ${_generated}/tiveron.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

    install(DIRECTORY ${TIVERON_HICOLOR_DIR} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
    install(FILES ${PROJECT_SOURCE_DIR}/share/icons/${TIVERON_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
    unset(_linux)
    unset(_generated)
endif()
