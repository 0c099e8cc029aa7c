# The Windows build of the shell: Win32 + WebView2 backend, the executable's
# resources and link settings. Included from shell/CMakeLists.txt when the
# target system is Windows (cross-built with cmake/mingw-w64-x86_64.cmake).

set(WIN_SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/src/win)

# Pieces of the backend that need no web engine.
add_library(shell_win_support STATIC
  ${WIN_SOURCE_DIR}/runtime_missing_dialog.cpp
  ${WIN_SOURCE_DIR}/webview2_runtime.cpp
  ${WIN_SOURCE_DIR}/wide_text.cpp)
target_include_directories(shell_win_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
target_compile_options(shell_win_support PRIVATE ${OUR_WARNINGS})
target_link_libraries(shell_win_support PUBLIC comctl32 shell32 ole32 advapi32)

# The resources (icon group, version block, manifest) and the link settings
# of a Windows program of this project.
set(APP_ICON_FILE ${CMAKE_CURRENT_SOURCE_DIR}/icons/icon.ico)
set(APP_MANIFEST_FILE ${WIN_SOURCE_DIR}/app.manifest)
configure_file(${WIN_SOURCE_DIR}/app.rc.in ${CMAKE_CURRENT_BINARY_DIR}/app.rc @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/app.rc PROPERTIES
  OBJECT_DEPENDS "${APP_ICON_FILE};${APP_MANIFEST_FILE}")

function(windows_program_settings target)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/app.rc ${WIN_SOURCE_DIR}/package_kind.cpp)
  # Graphical subsystem; 1 MiB main-thread stack; address-space randomisation
  # (high entropy), data-execution prevention, terminal-server awareness.
  target_link_options(${target} PRIVATE -mwindows -Wl,--stack,1048576 -Wl,--dynamicbase -Wl,--high-entropy-va
                      -Wl,--nxcompat -Wl,--tsaware)
endfunction()
