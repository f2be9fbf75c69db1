# Installation layout and the Debian package. An installed program finds its data
# in share/quillontrabeck and works in a per-user folder (src/base/AppDirectory).
include(GNUInstallDirs)
set(QTB_APP_ID org.quillontrabeck.Quillontrabeck)
set(QTB_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/quillontrabeck)

install(TARGETS quillontrabeck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quillontrabeck
        PATTERN README.md EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${QTB_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${QTB_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 256 48 32)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/icon-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${QTB_APP_ID}.png)
endforeach()
# the handbook beside the data: "Hilfe" shows it from the application directory
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quillontrabeck/handbook
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")

# Debian wants the copyright file and a compressed changelog in the doc folder
# (a native package: the upstream version has no Debian revision).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${QTB_DOCDIR})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
    COMMAND gzip -n -9 -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${QTB_DOCDIR})
# the manual page, compressed as Debian expects
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/quillontrabeck.1.gz
    COMMAND gzip -n -9 -c ${CMAKE_SOURCE_DIR}/packaging/quillontrabeck.1 > ${CMAKE_BINARY_DIR}/quillontrabeck.1.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/quillontrabeck.1)
add_custom_target(manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/quillontrabeck.1.gz)
install(FILES ${CMAKE_BINARY_DIR}/quillontrabeck.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillontrabeck)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quillontrabeck")
set(CPACK_PACKAGE_CONTACT "Quillontrabeck developers <quillontrabeck@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "contest logger for amateur-radio stations")
set(CPACK_PACKAGE_DESCRIPTION
    "Quillontrabeck logs the contacts of an amateur-radio contest as the operator\n types them: it cleans the call sign, warns of duplicates, fills in known\n exchanges, keeps score, statistics, a district map and QSO rates, saves\n after every change, exports Cabrillo and ADIF and submits the log. It follows\n the radio through flrig and sends CW through flrig or a WinKeyer. German user\n interface.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://git.example.org/quillontrabeck")
# the shared libraries are found by dpkg-shlibdeps; Qt's platform plugins and
# libcurl (for flrig) are loaded at run time
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, libcurl4")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "flrig")
include(CPack)
