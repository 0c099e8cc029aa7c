# `cmake --install` lays the program out as a Linux desktop program.
add_test(NAME install_layout
         COMMAND bash -c "set -e; rm -rf install-test; cmake --install . --prefix install-test >/dev/null
           test -x install-test/bin/solmerand_vuvezo_history_offline
           grep -qx 'Exec=solmerand_vuvezo_history_offline' install-test/share/applications/org.solmerand.history.desktop
           grep -qx 'Icon=org.solmerand.history' install-test/share/applications/org.solmerand.history.desktop
           for size in 32x32 128x128 256x256; do
             file install-test/share/icons/hicolor/$size/apps/org.solmerand.history.png | grep -q \"PNG image data, \${size/x/ x }\"
           done
           ! test -e install-test/bin/page_server"
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})

# The Debian package, made as ./package.sh makes it, then read, checked by
# lintian, and installed, started and removed on this machine.
add_test(NAME deb_package
         COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config CPackConfig.cmake
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(deb_package PROPERTIES FIXTURES_SETUP deb_file TIMEOUT 300)

add_test(NAME deb_contents
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/deb_contents_test.py ${DEB_FILE} ${CMAKE_SOURCE_DIR})
add_test(NAME deb_lintian
         COMMAND lintian --tag-display-limit 0 --display-info --fail-on error ${DEB_FILE})
set_tests_properties(deb_contents deb_lintian PROPERTIES FIXTURES_REQUIRED deb_file)

# Changes the system for its run (root only; skipped otherwise).
add_test(NAME deb_install
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/deb_install_test.sh ${DEB_FILE}
                 ${CMAKE_SOURCE_DIR}/tests/window/window_test.py $<TARGET_FILE:close_window>
                 $<TARGET_FILE:shell_test_host> ${CMAKE_BINARY_DIR})
set_tests_properties(deb_install PROPERTIES FIXTURES_REQUIRED deb_file SKIP_RETURN_CODE 77
                     RESOURCE_LOCK display TIMEOUT 1500)
