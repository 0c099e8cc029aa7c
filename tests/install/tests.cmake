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
