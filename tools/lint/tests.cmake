# The C and C++ linters: the layout of shell/, tools/, fuzz/ and bench/
# (.clang-format) and clang-tidy over the portable core (.clang-tidy), each
# without a finding.
add_test(NAME lint_cpp_format COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_format.sh)
add_test(NAME lint_cpp_tidy COMMAND ${CMAKE_CURRENT_LIST_DIR}/run_clang_tidy.sh ${CMAKE_BINARY_DIR})
set_tests_properties(lint_cpp_tidy PROPERTIES TIMEOUT 1200)
