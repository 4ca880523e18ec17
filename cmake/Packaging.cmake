# `cpack` in a build directory makes a Debian package of what cmake/Install.cmake installs,
# plus the copyright file and the Debian changelog that every package carries in its doc folder
# and its lintian overrides.
# scripts/package.sh is the one command that does it all.
set(TIVERON_PACKAGE_RELEASE 1)
set(TIVERON_DEB_VERSION "${PROJECT_VERSION}-${TIVERON_PACKAGE_RELEASE}")
set(TIVERON_MAINTAINER "${TIVERON_PUBLISHER} <developers@${SiteAddress}>")

if(UNIX AND NOT APPLE)
    set(_debian ${PROJECT_BINARY_DIR}/share/debian)
    file(READ ${PROJECT_SOURCE_DIR}/LICENSE TIVERON_LICENSE)
    configure_file(${PROJECT_SOURCE_DIR}/share/linux/copyright.in ${_debian}/copyright @ONLY)
    configure_file(${PROJECT_SOURCE_DIR}/share/linux/changelog.Debian.in ${_debian}/changelog.Debian @ONLY)
    # -n leaves out the name and time stamp, so the same changelog always packs the same.
    add_custom_command(OUTPUT ${_debian}/changelog.Debian.gz
        COMMAND gzip -9nkf changelog.Debian
        DEPENDS ${_debian}/changelog.Debian
        WORKING_DIRECTORY ${_debian}
        VERBATIM)
    add_custom_target(tiveron_debian_changelog ALL DEPENDS ${_debian}/changelog.Debian.gz)
    install(FILES ${_debian}/copyright ${_debian}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
    # What lintian is told to accept, each with the reason beside it.
    install(FILES ${PROJECT_SOURCE_DIR}/share/linux/tiveron.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tiveron)
    unset(_debian)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tiveron)
set(CPACK_PACKAGE_VENDOR "${TIVERON_PUBLISHER}")
set(CPACK_PACKAGE_CONTACT "${TIVERON_MAINTAINER}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gardener's lunar calendar for September 2011")
set(CPACK_PACKAGE_DESCRIPTION
    "Pick a day of September 2011 in the list and read what the lunar calendar\n"
    "advises the gardener to do on it: sowing, planting, harvesting, pruning or\n"
    "a day of rest. The interface is in Russian.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TIVERON_PACKAGE_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TIVERON_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://${SiteAddress}")
# The libraries come from the binary itself (dpkg-shlibdeps). Qt's Russian texts are files the
# program reads at start-up, which no tool can find in the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
# Recommended, not needed: Qt's Wayland plugin, without which a Wayland session runs the program
# through XWayland (blurry on scaled outputs) or not at all; and xdg-open, without which a click on
# the maker's address opens nothing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, xdg-utils")

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackaging.cmake)
endif()

include(CPack)
