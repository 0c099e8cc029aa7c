# ESLint over the page's scripts, the tests and the benchmarks (eslint.config.js),
# with the version pinned in the top package-lock.json.
add_test(NAME lint_javascript
         COMMAND ${CMAKE_SOURCE_DIR}/node_modules/.bin/eslint --max-warnings 0 .
         WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
