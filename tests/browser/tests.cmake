# Browser tests: node's test runner, one CTest test per file, through page_server.
file(GLOB BROWSER_TEST_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.test.js)
foreach(test_file ${BROWSER_TEST_FILES})
  get_filename_component(test_name ${test_file} NAME_WE)
  add_test(NAME browser_${test_name}
           COMMAND node --test ${test_file}
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests)
  set_tests_properties(browser_${test_name} PROPERTIES
    ENVIRONMENT "BUILD_DIR=${CMAKE_BINARY_DIR}" TIMEOUT 600 RESOURCE_LOCK browser)
endforeach()
