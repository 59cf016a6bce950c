# Installation into the standard places and the Debian package (cpack -G DEB).
# The program works in the current directory, so the desktop entry starts the
# launcher, which prepares a per-user working folder and runs the program there.

install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/aitherodromos-launcher
  DESTINATION ${CMAKE_INSTALL_BINDIR})

# The demo bank and its pictures, when the build has made them.
install(DIRECTORY ${CMAKE_BINARY_DIR}/demo/Images
  DESTINATION ${CMAKE_INSTALL_DATADIR}/aitherodromos
  OPTIONAL)

configure_file(${CMAKE_CURRENT_LIST_DIR}/aitherodromos.desktop.in
  ${CMAKE_BINARY_DIR}/packaging/aitherodromos.desktop COPYONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/aitherodromos.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/src/resources/appicon.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
  RENAME aitherodromos.png)

# Debian's documentation folder: copyright, the changelog compressed as
# Debian policy asks, the bank source format that rtbank --help names, and
# the progress store's format for those who read it with other tools.
set(AITHERODROMOS_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/aitherodromos)
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in
  ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${GZIP_PROGRAM} -9nc ${CMAKE_CURRENT_LIST_DIR}/changelog
      > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
  set(AITHERODROMOS_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
else()
  set(AITHERODROMOS_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog)
endif()
install(FILES
  ${CMAKE_BINARY_DIR}/packaging/copyright
  ${AITHERODROMOS_CHANGELOG}
  ${PROJECT_SOURCE_DIR}/docs/bank-format.md
  ${PROJECT_SOURCE_DIR}/docs/progress-format.md
  DESTINATION ${AITHERODROMOS_DOC_DIR})

set(CPACK_PACKAGE_NAME aitherodromos)
set(CPACK_PACKAGE_VENDOR "Αιθεροδρόμος")
set(CPACK_PACKAGE_CONTACT "${AITHERODROMOS_CONTACT_EMAIL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Practice program for the Greek radio amateur licence examination")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Draws random exam papers from a Firebird question bank, times them, scores
them and replays the wrong answers. All texts are in Greek.")
# The Qt SQL drivers and the embedded Firebird engine are loaded at run time,
# so they are named here rather than found from the program's libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6, libstdc++6, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6sql6 (>= 6.4), libqt6sql6-ibase (>= 6.4), libqt6sql6-sqlite (>= 6.4), libfbclient2, firebird3.0-server-core, fonts-dejavu-core")
# xdg-open hands the regulation document to the desktop's viewer.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pdf-viewer")
include(CPack)
