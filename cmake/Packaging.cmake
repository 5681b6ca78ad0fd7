# SPDX-License-Identifier: GPL-3.0-or-later
# cpack -G DEB (run in the build folder) makes a Debian package of the installation: the program,
# the command-line companion, the installation data, the desktop entry, icons, metainfo and man
# page. Its library dependencies come from dpkg-shlibdeps.
include(GNUInstallDirs)
set(HALVORA_PACKAGE_MAINTAINER "Halvora Enterprise developers <maintainers@halvora.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME halvora-enterprise)
set(CPACK_PACKAGE_VENDOR Halvora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "promote your own web sites")
# Lines of the description stay under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Halvora Enterprise keeps your domains and their pages together with the data
that web forms ask for, fills in the submission forms of a database of target
sites and records every submission in a history and an HTML report. It also
submits on a schedule from the tray, checks rankings, edits meta tags and
builds doorway pages. duzuzidur-cli does the same work from scripts.")
set(CPACK_PACKAGE_CONTACT ${HALVORA_PACKAGE_MAINTAINER})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${HALVORA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, hicolor-icon-theme")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# What Debian asks of every package: the copyright and a compressed changelog (changelog.gz: the
# package is its own upstream).
set(HALVORA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${HALVORA_DOC_DIR})
set(HALVORA_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${HALVORA_CHANGELOG_GZ}
  COMMAND gzip -n -9 -c ${PROJECT_SOURCE_DIR}/data/debian/changelog > ${HALVORA_CHANGELOG_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog)
add_custom_target(halvora_changelog ALL DEPENDS ${HALVORA_CHANGELOG_GZ})
install(FILES ${HALVORA_CHANGELOG_GZ} DESTINATION ${HALVORA_DOC_DIR})

include(CPack)
