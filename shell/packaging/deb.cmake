# The Debian package: `cpack -G DEB` in the build folder (./package.sh).
# It holds what the install rules install; this file adds what only an
# installed program needs (AppStream metadata, manual page, licences,
# changelog) and the package's own settings. Dependencies come from the
# program itself through dpkg-shlibdeps; the page font is inside the
# program, so no font package.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()  # a Debian package holds a Linux program only
endif()

set(DEB_PACKAGE_NAME solmerand-vuvezo-history-offline)
set(DEB_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${DEB_PACKAGE_NAME})

set(DEB_GENERATED ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${DEB_GENERATED})

# The version is the project's (CMakeLists.txt at the top): the metadata's
# newest release and the manual page take it, with the release date, from
# there; the changelog, a record kept by hand, must begin with it.
configure_file(${CMAKE_CURRENT_LIST_DIR}/org.solmerand.history.metainfo.xml.in
               ${DEB_GENERATED}/org.solmerand.history.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/solmerand_vuvezo_history_offline.1.in
               ${DEB_GENERATED}/solmerand_vuvezo_history_offline.1 @ONLY)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog DEB_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT DEB_CHANGELOG_TOP MATCHES "^${DEB_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "shell/packaging/changelog begins with \"${DEB_CHANGELOG_TOP}\": "
                      "its first entry must be for version ${PROJECT_VERSION}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog)

install(FILES ${DEB_GENERATED}/org.solmerand.history.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${DEB_DOC_DIR})

# Debian keeps changelogs and manual pages gzipped at the highest level, with
# no name or time stamp inside (the same bytes on every build).
function(deb_gzip source output)
  execute_process(COMMAND gzip -9nc ${source} OUTPUT_FILE ${output} COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
deb_gzip(${CMAKE_CURRENT_LIST_DIR}/changelog ${DEB_GENERATED}/changelog.gz)
install(FILES ${DEB_GENERATED}/changelog.gz DESTINATION ${DEB_DOC_DIR})
deb_gzip(${DEB_GENERATED}/solmerand_vuvezo_history_offline.1 ${DEB_GENERATED}/solmerand_vuvezo_history_offline.1.gz)
install(FILES ${DEB_GENERATED}/solmerand_vuvezo_history_offline.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${DEB_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR solmerand-voyage)
set(CPACK_PACKAGE_CONTACT "solmerand-voyage <app@solmerand.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline reader of the Solmerand Zezuzi chat archive")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories the package makes are 0755 whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE DEB_ARCHITECTURE
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CPACK_DEBIAN_PACKAGE_NAME ${DEB_PACKAGE_NAME})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${DEB_ARCHITECTURE})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Where `cpack -G DEB` in the build folder puts the package.
set(DEB_FILE ${CMAKE_BINARY_DIR}/${DEB_PACKAGE_NAME}_${PROJECT_VERSION}_${DEB_ARCHITECTURE}.deb)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://solmerand.example/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION "Solmerand Zezuzi was a ten-day online role-play event aboard a hospital
ship in November 1916. This program holds its whole chat log and shows it
without a network connection: pick an in-game day and read that day's
chat, and narrow it to one place and one speaker.")

include(CPack)
