# Data tables of the history page: the audit of every figure the page relies on,
# and the check that the committed tables are what the generator writes.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  set(DATA_PYTHON ${Python3_EXECUTABLE})
else()
  set(DATA_PYTHON python3)
endif()
add_test(NAME data_audit
         COMMAND ${DATA_PYTHON} ${CMAKE_SOURCE_DIR}/tests/data/audit.py ${CMAKE_SOURCE_DIR})
add_test(NAME data_regenerated
         COMMAND ${DATA_PYTHON} ${CMAKE_SOURCE_DIR}/tests/data/check_regenerated.py ${CMAKE_SOURCE_DIR})
