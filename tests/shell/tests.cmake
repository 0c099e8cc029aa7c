# The shell in the real web view under Xvfb: a test host built from the
# shipped core and GTK backend (never installed) loads a test page and
# reports on stdout; a driver script runs it and checks what it reports.
add_executable(shell_test_host ${CMAKE_CURRENT_LIST_DIR}/shell_test_host.cpp ${CMAKE_CURRENT_LIST_DIR}/window_state.cpp)
target_compile_options(shell_test_host PRIVATE ${OUR_WARNINGS})
target_link_libraries(shell_test_host PRIVATE shell_gtk shell_core page_bundle window_icon)

# A small GTK window that offers a file for dragging: the other end of the
# drop test, since xdotool alone cannot make an XDND drop. Never installed.
pkg_check_modules(DRAG_SOURCE_GTK REQUIRED IMPORTED_TARGET gtk+-3.0)
add_executable(drag_source ${CMAKE_CURRENT_LIST_DIR}/drag_source.c)
target_link_libraries(drag_source PRIVATE PkgConfig::DRAG_SOURCE_GTK)

foreach(case bridge events links settings profile missing_engine file_drop download)
  add_test(NAME shell.${case}
           COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                   ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/shell_cases.py ${case}
                   --host $<TARGET_FILE:shell_test_host> --program $<TARGET_FILE:solmerand_vuvezo_history_offline>
                   --drag-source $<TARGET_FILE:drag_source>)
  set_tests_properties(shell.${case} PROPERTIES RUN_SERIAL TRUE)
endforeach()
