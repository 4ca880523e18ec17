# The Windows program as users get it: tiveron.exe with the Qt and compiler DLLs it loads, Qt's
# platform and style plugins and Qt's Russian texts, all in one folder. `cpack` packs that folder
# twice: a portable zip, and an installer (NSIS) that puts it into the user's own programs folder
# without asking for administrator rights, with a Start-menu entry and an uninstaller.
# scripts/windows.sh cross-builds both on Debian; on Windows, `cpack` in a build folder.

set(_windows_out ${PROJECT_BINARY_DIR}/windows-package)

# Qt looks for its plugins and texts below its own prefix; qt.conf makes that the program's folder,
# wherever it is unpacked or installed.
file(WRITE ${_windows_out}/qt.conf "[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n")
install(FILES ${_windows_out}/qt.conf DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
    DESTINATION ${CMAKE_INSTALL_BINDIR}/plugins/platforms)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
    DESTINATION ${CMAKE_INSTALL_BINDIR}/plugins/styles)
install(FILES ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_ru.qm
    DESTINATION ${CMAKE_INSTALL_BINDIR}/translations)

# The DLLs the program and the two plugins load, from where the linker found them: Qt's bin
# folder and the compiler's (cmake/windows/InstallDlls.cmake).
get_filename_component(_compiler_bin ${CMAKE_CXX_COMPILER} DIRECTORY)
set(_dll_folders ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} ${_compiler_bin})
if(CMAKE_CROSSCOMPILING AND MINGW)
    file(GLOB _mingw_runtime LIST_DIRECTORIES true
        /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)
    list(APPEND _dll_folders ${_mingw_runtime})
endif()
set(_objdump)
if(MINGW)
    set(_objdump ${CMAKE_OBJDUMP})
endif()
install(CODE "
    set(PROGRAMS \"$<TARGET_FILE:tiveron>\"
        \"$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>\" \"$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>\")
    set(FOLDERS \"${_dll_folders}\")
    set(DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(OBJDUMP \"${_objdump}\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/windows/InstallDlls.cmake\")
")
if(MSVC)
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${CMAKE_INSTALL_BINDIR})
    include(InstallRequiredSystemLibraries)
endif()

set(CPACK_GENERATOR ZIP NSIS)
# Qt 6 runs on 64-bit Windows only.
set(CPACK_SYSTEM_NAME win64)
# The package holds the folder; the Debian package's /usr has no meaning here.
unset(CPACK_PACKAGING_INSTALL_PREFIX)
# The installer is named apart from the zip.
file(WRITE ${_windows_out}/CPackOptions.cmake
    "if(CPACK_GENERATOR STREQUAL \"NSIS\")\n"
    "    set(CPACK_PACKAGE_FILE_NAME \"\${CPACK_PACKAGE_FILE_NAME}-setup\")\n"
    "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${_windows_out}/CPackOptions.cmake)

# NSIS: cmake/windows/NSIS.template.in, a per-user installer (CPack's own asks for administrator
# rights and installs for every user).
set(CPACK_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Тиверон")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY ${TIVERON_APP_ID})
set(CPACK_NSIS_PACKAGE_NAME "Тиверон")
set(CPACK_NSIS_DISPLAY_NAME "Тиверон")
set(CPACK_NSIS_INSTALLED_ICON_NAME tiveron.exe)
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/share/windows/tiveron.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/share/windows/tiveron.ico)
set(CPACK_NSIS_URL_INFO_ABOUT "http://${SiteAddress}")
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)

unset(_windows_out)
unset(_compiler_bin)
unset(_dll_folders)
unset(_mingw_runtime)
unset(_objdump)
