# The Windows program and the core's unit tests, cross-built into the tree
# that build.sh makes beside this one (build/windows), tried under Wine with
# a prefix of their own (fixture wine_prefix) and read back with pefile.
set(WINDOWS_BUILD_DIR ${CMAKE_BINARY_DIR}/windows CACHE PATH "The cross-built Windows tree")
set(WINE_TEST_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(WIN_TESTS ${CMAKE_CURRENT_LIST_DIR})
set(WIN_PROGRAM ${WINDOWS_BUILD_DIR}/solmerand_vuvezo_history_offline.exe)
set(DEBIAN_PYTHON /usr/bin/python3)  # Debian's, with python3-pefile

add_test(NAME windows_wine_prefix COMMAND ${DEBIAN_PYTHON} ${WIN_TESTS}/wine_prefix.py create ${WINE_TEST_PREFIX})
add_test(NAME windows_wine_prefix_removed COMMAND ${DEBIAN_PYTHON} ${WIN_TESTS}/wine_prefix.py remove ${WINE_TEST_PREFIX})
set_tests_properties(windows_wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
set_tests_properties(windows_wine_prefix_removed PROPERTIES FIXTURES_CLEANUP wine_prefix)

# The core's unit tests, as they run on Linux.
add_test(NAME windows_core_tests
         COMMAND ${DEBIAN_PYTHON} ${WIN_TESTS}/run_under_wine.py ${WINE_TEST_PREFIX}
                 ${WINDOWS_BUILD_DIR}/shell/tests/core_tests.exe)
add_test(NAME windows_bridge_tests
         COMMAND ${DEBIAN_PYTHON} ${WIN_TESTS}/run_under_wine.py ${WINE_TEST_PREFIX}
                 ${WINDOWS_BUILD_DIR}/shell/tests/bridge/bridge_tests.exe)
add_test(NAME windows_backend_tests
         COMMAND ${DEBIAN_PYTHON} ${WIN_TESTS}/run_under_wine.py ${WINE_TEST_PREFIX}
                 ${WINDOWS_BUILD_DIR}/shell/tests/win/win_tests.exe)

add_test(NAME windows_webview2_runtime_finder
         COMMAND ${DEBIAN_PYTHON} ${WIN_TESTS}/runtime_finder_test.py ${WINE_TEST_PREFIX}
                 ${WINDOWS_BUILD_DIR}/tests/windows/webview2_runtime_probe.exe)

add_test(NAME windows_missing_runtime_dialog
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                 ${DEBIAN_PYTHON} ${WIN_TESTS}/missing_runtime_test.py ${WINE_TEST_PREFIX} ${WIN_PROGRAM}
                 ${WINDOWS_BUILD_DIR}/tests/windows/window_texts.exe ${CMAKE_BINARY_DIR}/windows_missing_runtime.png)

add_test(NAME windows_program_window
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                 ${DEBIAN_PYTHON} ${WIN_TESTS}/program_window_test.py ${WINE_TEST_PREFIX} ${WIN_PROGRAM}
                 ${WINDOWS_BUILD_DIR}/tests/windows/window_texts.exe
                 ${WINDOWS_BUILD_DIR}/tests/windows/engine_that_never_answers.dll
                 ${PROJECT_SOURCE_DIR}/shell/icons/icon.ico)

# The view's whole path against a stand-in runtime that plays the engine.
add_test(NAME windows_stand_in_runtime
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                 ${DEBIAN_PYTHON} ${WIN_TESTS}/stand_in_runtime_test.py ${WINE_TEST_PREFIX} ${WIN_PROGRAM}
                 ${WINDOWS_BUILD_DIR}/tests/windows/window_texts.exe
                 ${WINDOWS_BUILD_DIR}/tests/windows/stand_in_runtime.dll)

# The installer: the package's fields, then install, start, upgrade and
# uninstall in a fresh prefix of its own.
add_test(NAME windows_installer
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                 ${DEBIAN_PYTHON} ${WIN_TESTS}/installer_test.py
                 ${WINDOWS_BUILD_DIR}/solmerand-vuvezo-history-offline-${PROJECT_VERSION}.msi ${WIN_PROGRAM}
                 ${WINDOWS_BUILD_DIR}/tests/windows/window_texts.exe
                 ${PROJECT_SOURCE_DIR}/shell/packaging/windows/installer.wxs ${PROJECT_SOURCE_DIR}/shell/icons/icon.ico)

set_tests_properties(windows_core_tests windows_bridge_tests windows_backend_tests windows_webview2_runtime_finder
                     windows_missing_runtime_dialog windows_program_window windows_stand_in_runtime
                     PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 600)
set_tests_properties(windows_installer PROPERTIES TIMEOUT 600)

# Headers and resources of the executable: no Wine needed.
add_test(NAME windows_executable_resources
         COMMAND ${DEBIAN_PYTHON} ${WIN_TESTS}/check_pe.py ${WIN_PROGRAM} ${PROJECT_SOURCE_DIR}/shell/icons/icon.ico)
