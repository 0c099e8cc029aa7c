add_test(NAME fuzz_page_protocol COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_fuzz.sh ${CMAKE_BINARY_DIR} 30)
set_tests_properties(fuzz_page_protocol PROPERTIES TIMEOUT 300)
add_test(NAME fuzz_bridge COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_bridge_fuzz.sh ${CMAKE_BINARY_DIR} 30)
set_tests_properties(fuzz_bridge PROPERTIES TIMEOUT 900)
