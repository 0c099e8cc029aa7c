# The history viewer document and its generator (no browser needed).
add_test(NAME page_index_html
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_index_html.py
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# The page's modules on their own, in Node.js (no browser needed).
add_test(NAME page_modules
         COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/modules.test.js
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests)

# The archive's figures against the oracle, on the real tables and a small one.
add_test(NAME page_archive_figures
         COMMAND node --test ${CMAKE_CURRENT_LIST_DIR}/archive_figures.test.js
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/tests)
