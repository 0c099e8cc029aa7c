# The history viewer document and its generator (no browser needed).
add_test(NAME page_index_html
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/test_index_html.py
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
