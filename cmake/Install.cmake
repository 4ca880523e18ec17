# What `cmake --install` puts where (GNUInstallDirs): the program and, on freedesktop systems,
# its menu entry, AppStream metadata and icons. One application id names the desktop file, the
# metadata and the icon; the program announces the same id at start-up (desktop_integration.cpp)
# so that docks and Wayland compositors match its windows to the menu entry.
include(GNUInstallDirs)

set(TIVERON_APP_ID org.example.Tiveron)
set(TIVERON_SITE "http://${SiteAddress}")
set(_linux ${PROJECT_SOURCE_DIR}/share/linux)
set(_icons ${PROJECT_SOURCE_DIR}/share/icons)

install(TARGETS tiveron RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

if(UNIX AND NOT APPLE)
    install(FILES ${_linux}/${TIVERON_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

    configure_file(${_linux}/${TIVERON_APP_ID}.metainfo.xml.in
        ${PROJECT_BINARY_DIR}/share/linux/${TIVERON_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/share/linux/${TIVERON_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

    foreach(size IN ITEMS 16 32 48 64 128 256)
        install(FILES ${_icons}/hicolor/${size}x${size}/apps/${TIVERON_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    install(FILES ${_icons}/${TIVERON_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

unset(_linux)
unset(_icons)
