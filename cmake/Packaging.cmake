# `cpack` in a Windows build directory makes the zip and the installer of what
# cmake/Install.cmake installs (cmake/WindowsPackaging.cmake; scripts/windows.sh runs it). The
# Debian package is made from debian/ by dpkg-buildpackage (scripts/package.sh), not by CPack.
if(NOT WIN32)
    return()
endif()

set(CPACK_PACKAGE_NAME tiveron)
set(CPACK_PACKAGE_VENDOR "${TIVERON_PUBLISHER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gardener's lunar calendar for September 2011")
set(CPACK_STRIP_FILES ON)

include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackaging.cmake)

include(CPack)
