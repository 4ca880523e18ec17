# The Windows program as users get it: tiveron.exe with the Qt and compiler DLLs it loads, Qt's
# platform and style plugins, Qt's Russian texts and the licences of all of it, in one folder. `cpack` packs that folder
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
# The Windows style: qwindowsvistastyle.dll up to Qt 6.6, qmodernwindowsstyle.dll from 6.7 on.
if(TARGET Qt6::QModernWindowsStylePlugin)
    set(_style_plugin Qt6::QModernWindowsStylePlugin)
else()
    set(_style_plugin Qt6::QWindowsVistaStylePlugin)
endif()
install(FILES $<TARGET_FILE:${_style_plugin}>
    DESTINATION ${CMAKE_INSTALL_BINDIR}/plugins/styles)
install(FILES ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_TRANSLATIONS}/qtbase_ru.qm
    DESTINATION ${CMAKE_INSTALL_BINDIR}/translations)

# The licences of everything in the folder, in its licenses\ subfolder; README.txt there says
# which covers what. Qt.txt says which Qt it is and where its source is: written from the record of
# a Windows Qt that scripts/windows-qt.sh made, or given as TIVERON_QT_NOTICE for any other Qt (an
# official one on Windows); a Qt of neither kind stops the build, since a package without a true
# notice must not leave. The long standard texts are the ones Debian keeps, each from the package
# named beside it, which scripts/windows.sh installs; elsewhere they are taken from
# TIVERON_LICENSE_TEXTS, and a missing one stops the build too.
set(TIVERON_QT_NOTICE "" CACHE FILEPATH
    "Notice for the Qt DLLs packed with the program (their version, licence and where their source is), for a Qt that scripts/windows-qt.sh did not make")
set(TIVERON_LICENSE_TEXTS "" CACHE PATH
    "Folder holding the licence texts to pack (LGPL-3.0.txt, GPL-3.0.txt, and for MinGW libstdc++-libgcc.txt and winpthreads.txt)")
set(_licenses ${_windows_out}/licenses)
file(REMOVE_RECURSE ${_licenses})
set(_qt_record ${QT6_INSTALL_PREFIX}/windows-qt-record.txt)
# The Windows style plugin's file, named in the notice.
get_target_property(_style_dll ${_style_plugin} IMPORTED_LOCATION_RELEASE)
if(NOT _style_dll)
    get_target_property(_style_dll ${_style_plugin} LOCATION)
endif()
get_filename_component(TIVERON_QT_STYLE_DLL "${_style_dll}" NAME)
set(_qt_patches "")
if(TIVERON_QT_NOTICE)
    configure_file(${TIVERON_QT_NOTICE} ${_licenses}/Qt.txt @ONLY)
elseif(EXISTS ${_qt_record})
    include(${CMAKE_CURRENT_LIST_DIR}/windows/QtNotice.cmake)
    tiveron_qt_notice_from_record(${_qt_record} ${PROJECT_SOURCE_DIR}/share/windows/licenses/Qt.txt.in
        ${_licenses}/Qt.txt)
    file(GLOB _qt_patches ${QT6_INSTALL_PREFIX}/patches/*.patch)
else()
    message(FATAL_ERROR "No notice for the Windows Qt in ${QT6_INSTALL_PREFIX}: it has no record of how it "
        "was built (windows-qt-record.txt, which scripts/windows-qt.sh writes). Write what it is, its licence "
        "and where its source is (for an official Qt: its version, LGPL-3.0, https://download.qt.io/archive/qt/) "
        "into a file and give it as -DTIVERON_QT_NOTICE=<file>.")
endif()
set(TIVERON_QT_PATCHES_NOTE ".")
if(_qt_patches)
    set(_names "")
    foreach(_patch IN LISTS _qt_patches)
        configure_file(${_patch} ${_licenses}/ COPYONLY)
        get_filename_component(_patch ${_patch} NAME)
        list(APPEND _names ${_patch})
    endforeach()
    list(JOIN _names " и " _names)
    set(TIVERON_QT_PATCHES_NOTE ";\n      ${_names} — изменения,\n      внесённые в этот исходный код.")
endif()
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${_licenses}/LICENSE.txt COPYONLY)
configure_file(${PROJECT_SOURCE_DIR}/share/windows/licenses/README.txt.in ${_licenses}/README.txt @ONLY)
set(_license_texts
    /usr/share/common-licenses/LGPL-3 LGPL-3.0.txt base-files
    /usr/share/common-licenses/GPL-3 GPL-3.0.txt base-files)
if(MINGW)
    list(APPEND _license_texts
        /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright libstdc++-libgcc.txt
        gcc-mingw-w64-x86-64-posix-runtime
        /usr/share/doc/mingw-w64-x86-64-dev/copyright winpthreads.txt mingw-w64-x86-64-dev)
endif()
while(_license_texts)
    list(POP_FRONT _license_texts _from _to _package)
    if(TIVERON_LICENSE_TEXTS AND EXISTS ${TIVERON_LICENSE_TEXTS}/${_to})
        configure_file(${TIVERON_LICENSE_TEXTS}/${_to} ${_licenses}/${_to} COPYONLY)
    elseif(EXISTS ${_from})
        configure_file(${_from} ${_licenses}/${_to} COPYONLY)
    elseif(CMAKE_HOST_UNIX)
        message(FATAL_ERROR "No ${_from}, the text of ${_to} for the Windows package: install ${_package}")
    else()
        message(FATAL_ERROR "No ${_to} for the Windows package: put the text into a folder and give it as "
            "-DTIVERON_LICENSE_TEXTS=<folder> (Debian's ${_package} has it as ${_from})")
    endif()
endwhile()
install(DIRECTORY ${_licenses}/ DESTINATION ${CMAKE_INSTALL_BINDIR}/licenses)

# The DLLs the program and the two plugins load, from where the linker found them: Qt's bin
# folder and the compiler's (cmake/windows/InstallDlls.cmake).
get_filename_component(_compiler_bin ${CMAKE_CXX_COMPILER} DIRECTORY)
set(_dll_folders ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} ${_compiler_bin})
if(MINGW)
    # A cross-compiler keeps its runtime DLLs apart from its bin folder, each MinGW install in
    # places of its own: the compiler itself says where it links them from.
    foreach(_runtime_dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${_runtime_dll}
            OUTPUT_VARIABLE _runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
        # Where it has no such file it answers with the bare name.
        if(IS_ABSOLUTE "${_runtime_path}" AND EXISTS "${_runtime_path}")
            get_filename_component(_runtime_folder "${_runtime_path}" REALPATH)
            get_filename_component(_runtime_folder "${_runtime_folder}" DIRECTORY)
            list(APPEND _dll_folders ${_runtime_folder})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES _dll_folders)
endif()
set(_objdump)
if(MINGW)
    set(_objdump ${CMAKE_OBJDUMP})
endif()
install(CODE "
    set(PROGRAMS \"$<TARGET_FILE:tiveron>\"
        \"$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>\" \"$<TARGET_FILE:${_style_plugin}>\")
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
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME})
file(WRITE ${_windows_out}/CPackOptions.cmake
    "if(CPACK_GENERATOR STREQUAL \"NSIS\")\n"
    "    set(CPACK_PACKAGE_FILE_NAME \"\${CPACK_PACKAGE_FILE_NAME}-setup\")\n"
    "endif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${_windows_out}/CPackOptions.cmake)
# The installer's lists of files, in name order.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/windows/InstallerFiles.cmake)
# The packages' names for scripts/windows.sh, which moves them out of cpack's folder.
string(CONCAT _names
    "# shellcheck shell=bash\n# Written by cmake/WindowsPackaging.cmake: what cpack names the two packages.\n"
    "WINDOWS_ZIP=${CPACK_PACKAGE_FILE_NAME}.zip\nWINDOWS_SETUP=${CPACK_PACKAGE_FILE_NAME}-setup.exe\n")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/windows-packages.sh CONTENT "${_names}")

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
set(CPACK_RESOURCE_FILE_LICENSE ${_licenses}/LICENSE.txt)
set(CPACK_TIVERON_VERSION_DOTS ${TIVERON_VERSION_DOTS})
set(CPACK_TIVERON_RUNNING_MARK ${TIVERON_RUNNING_MARK})
set(CPACK_TIVERON_DESCRIPTION "${PROJECT_DESCRIPTION}")
# The picture on the installer's first and last pages: the program's icon on a plain field
# instead of NSIS's own, drawn by ImageMagick (on Windows only as magick: convert.exe there is
# Windows' own file system tool).
set(_magick_names magick)
if(CMAKE_HOST_UNIX)
    list(APPEND _magick_names convert)
endif()
find_program(TIVERON_MAGICK NAMES ${_magick_names} HINTS /usr/bin
    DOC "ImageMagick, which draws the installer's picture")
if(TIVERON_MAGICK)
    set(CPACK_TIVERON_WELCOME_BITMAP ${_windows_out}/welcome.bmp)
    # NSIS reads only uncompressed BMP version 3; 164x314 is the size its pages show.
    add_custom_command(OUTPUT ${CPACK_TIVERON_WELCOME_BITMAP}
        COMMAND ${TIVERON_MAGICK} -size 164x314 "gradient:white-#dfeedd"
            ${TIVERON_HICOLOR_DIR}/128x128/apps/${TIVERON_APP_ID}.png -gravity north -geometry +0+64 -composite
            -type TrueColor BMP3:${CPACK_TIVERON_WELCOME_BITMAP}
        DEPENDS ${TIVERON_HICOLOR_DIR}/128x128/apps/${TIVERON_APP_ID}.png
        VERBATIM)
    add_custom_target(tiveron_installer_picture ALL DEPENDS ${CPACK_TIVERON_WELCOME_BITMAP})
elseif(CMAKE_HOST_UNIX)
    message(FATAL_ERROR "ImageMagick draws the installer's picture: install imagemagick")
else()
    message(WARNING "No ImageMagick (magick): the installer shows NSIS's own picture")
    set(CPACK_TIVERON_WELCOME_BITMAP "\${NSISDIR}\\Contrib\\Graphics\\Wizard\\win.bmp")
endif()

unset(_windows_out)
unset(_licenses)
unset(_magick_names)
unset(_license_texts)
unset(_from)
unset(_to)
unset(_package)
unset(_patch)
unset(_qt_record)
unset(_qt_patches)
unset(_style_dll)
unset(_style_plugin)
unset(_compiler_bin)
unset(_dll_folders)
unset(_runtime_dll)
unset(_names)
unset(_runtime_path)
unset(_runtime_folder)
unset(_objdump)
