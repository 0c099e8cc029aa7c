# The real program in a real window under a virtual X display. Every X
# server here runs with -noreset: by default Xvfb resets once its last client
# leaves, and a window opened just then (the next case's, right after the
# last one's ended) fails with "cannot open display".
find_package(X11 REQUIRED)
add_executable(close_window ${CMAKE_CURRENT_LIST_DIR}/close_window.c)
set_target_properties(close_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(close_window PRIVATE X11::X11)
add_executable(ping_window ${CMAKE_CURRENT_LIST_DIR}/ping_window.c)
set_target_properties(ping_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(ping_window PRIVATE X11::X11)

add_test(NAME window_real_program
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                 python3 ${CMAKE_CURRENT_LIST_DIR}/window_test.py
                 $<TARGET_FILE:solmerand_vuvezo_history_offline> $<TARGET_FILE:close_window>
                 $<TARGET_FILE:shell_test_host> ${CMAKE_BINARY_DIR})
set_tests_properties(window_real_program PROPERTIES TIMEOUT 900 RESOURCE_LOCK display)

# The window's own keys (find, reload, print, no zoom), pressed as a reader presses them.
add_test(NAME window_keys
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                 python3 ${CMAKE_CURRENT_LIST_DIR}/window_keys_test.py
                 $<TARGET_FILE:shell_test_host> ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(window_keys PROPERTIES TIMEOUT 600 RESOURCE_LOCK display)

# Long random use through real input: 200 day switches and filter changes,
# then the chat's lines, a window ping and the exit status are checked; the
# memory samples it prints are for reading, not asserted.
add_test(NAME window_endurance
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                 python3 ${CMAKE_CURRENT_LIST_DIR}/endurance_test.py
                 $<TARGET_FILE:shell_test_host> ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} 200 12345)
set_tests_properties(window_endurance PROPERTIES TIMEOUT 900 RESOURCE_LOCK display)

# Following a line with real input: a search, the all-days list, a hit opened
# in its day with the keys, Back and Forward; screenshots in the build folder.
add_test(NAME window_follow
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                 python3 ${CMAKE_CURRENT_LIST_DIR}/follow_test.py
                 $<TARGET_FILE:shell_test_host> ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(window_follow PROPERTIES TIMEOUT 600 RESOURCE_LOCK display)

# The reading tools in the real window with real input: the reader layout
# with the window filling screens of 1024x768 and 1280x1024 and at desktop
# scale 2 (its default size, and 1920x1080 device pixels), the text size
# keys and buttons, the zoom held at 1; saving a view through the file
# chooser; continuing where the reader left off over two starts.
# Screenshots in the build folder.
foreach(screen 1024x768 1280x1024)
  add_test(NAME window_reader_layout_${screen}
           COMMAND xvfb-run -a -s "-screen 0 ${screen}x24 -noreset"
                   python3 ${CMAKE_CURRENT_LIST_DIR}/reader_window_test.py
                   $<TARGET_FILE:shell_test_host> ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
                   -k ReaderLayoutTest)
  set_tests_properties(window_reader_layout_${screen} PROPERTIES TIMEOUT 600 RESOURCE_LOCK display)
endforeach()
add_test(NAME window_reader_layout_scale_2
         COMMAND xvfb-run -a -s "-screen 0 2560x2048x24 -noreset"
                 python3 ${CMAKE_CURRENT_LIST_DIR}/reader_window_test.py
                 $<TARGET_FILE:shell_test_host> ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
                 -k ReaderLayoutTest)
set_tests_properties(window_reader_layout_scale_2 PROPERTIES TIMEOUT 900 RESOURCE_LOCK display
                     ENVIRONMENT "GDK_SCALE=2;READER_WINDOW_SIZES=2048x1536,1920x1080")
add_test(NAME window_reader_save_and_left_off
         COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
                 python3 ${CMAKE_CURRENT_LIST_DIR}/reader_window_test.py
                 $<TARGET_FILE:shell_test_host> ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
                 -k SaveTest -k LeftOffTest)
set_tests_properties(window_reader_save_and_left_off PROPERTIES TIMEOUT 900 RESOURCE_LOCK display)

# The archive's views on a 1024 x 768 screen with real input: the overview
# by its key and its button against the oracle, its ways in, a speaker's page
# from a name in the chat, Esc and Back; Back and Forward by the mouse's
# buttons and Alt+Left/Right; a reload afresh at day 12; screenshots.
add_test(NAME window_views
         COMMAND xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
                 python3 ${CMAKE_CURRENT_LIST_DIR}/views_window_test.py
                 $<TARGET_FILE:shell_test_host> ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
set_tests_properties(window_views PROPERTIES TIMEOUT 600 RESOURCE_LOCK display)
