# The Windows program as it ships, and its installer.
#
# The executable is stripped after linking; its debug information stays in
# the build tree beside it (solmerand_vuvezo_history_offline.exe.debug,
# which gdb finds through the executable's debug link).
set(PROGRAM_TARGET solmerand_vuvezo_history_offline)
find_program(MINGW_OBJCOPY ${MINGW_TRIPLET}-objcopy REQUIRED)
add_custom_command(TARGET ${PROGRAM_TARGET} POST_BUILD
  COMMAND ${MINGW_OBJCOPY} --only-keep-debug $<TARGET_FILE:${PROGRAM_TARGET}> $<TARGET_FILE:${PROGRAM_TARGET}>.debug
  COMMAND ${MINGW_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE:${PROGRAM_TARGET}>.debug
          $<TARGET_FILE:${PROGRAM_TARGET}>
  VERBATIM)

# A per-user Windows Installer package (shell/packaging/windows/installer.wxs),
# made by Debian's wixl: build/windows/solmerand-vuvezo-history-offline-VERSION.msi.
find_program(WIXL wixl)
if(NOT WIXL)
  message(WARNING "wixl (msitools) not found: no Windows installer (setup.sh installs it)")
  return()
endif()
set(MSI_FILE ${CMAKE_BINARY_DIR}/solmerand-vuvezo-history-offline-${PROJECT_VERSION}.msi)
set(MSI_SOURCE ${CMAKE_CURRENT_LIST_DIR}/installer.wxs)
set(MSI_ICON ${PROJECT_SOURCE_DIR}/shell/icons/icon.ico)
# wixl takes the files by paths relative to where it runs.
add_custom_command(OUTPUT ${MSI_FILE}
  COMMAND ${CMAKE_COMMAND} -E copy ${MSI_ICON} ${CMAKE_BINARY_DIR}/installer-icon.ico
  COMMAND ${WIXL} -a x64 -D Version=${PROJECT_VERSION} -D ProgramFile=$<TARGET_FILE_NAME:${PROGRAM_TARGET}>
          -D IconFile=installer-icon.ico -o ${MSI_FILE} ${MSI_SOURCE}
  WORKING_DIRECTORY $<TARGET_FILE_DIR:${PROGRAM_TARGET}>
  DEPENDS ${PROGRAM_TARGET} ${MSI_SOURCE} ${MSI_ICON}
  COMMENT "Making the Windows installer ${MSI_FILE}"
  VERBATIM)
add_custom_target(msi ALL DEPENDS ${MSI_FILE})
