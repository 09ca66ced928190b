# The SQL bridge: its limits are build settings; tests may shorten the idle
# time of a transaction through QUINTAVO_TEST_SQL_TX_IDLE_MS, its whole life
# through QUINTAVO_TEST_SQL_TX_LIMIT_MS and the time limit of a page
# statement through QUINTAVO_TEST_SQL_STATEMENT_LIMIT_MS.
# QUINTAVO_TEST_FIXTURES adds the operation shell:sql.fixture for the page's
# tests; it stays off in every build that is not run by the test scripts.

set(QUINTAVO_SQL_MAX_CONNECTIONS 10 CACHE STRING "Connections of the SQL bridge per database")
set(QUINTAVO_SQL_QUEUE_CAPACITY 32 CACHE STRING "Calls waiting in each connection's queue")
set(QUINTAVO_SQL_BUSY_TIMEOUT_MS 5000 CACHE STRING "How long a statement waits on another connection's lock (ms)")
set(QUINTAVO_SQL_TX_IDLE_MS 10000 CACHE STRING "An open transaction left unused this long is rolled back (ms)")
set(QUINTAVO_SQL_TX_LIMIT_MS 60000 CACHE STRING "A transaction still open this long after its begin is rolled back (ms)")
set(QUINTAVO_SQL_STATEMENT_LIMIT_MS 60000 CACHE STRING "A page statement running longer than this is stopped (ms)")
option(QUINTAVO_TEST_FIXTURES "Test builds only: the operation shell:sql.fixture, which runs schema changes for tests" OFF)
if(QUINTAVO_TEST_FIXTURES)
  set(QUINTAVO_TEST_FIXTURES_VALUE 1)
else()
  set(QUINTAVO_TEST_FIXTURES_VALUE 0)
endif()
set_property(SOURCE "${CMAKE_CURRENT_LIST_DIR}/sql_bridge.cpp" "${CMAKE_CURRENT_LIST_DIR}/sql_bridge_test.cpp"
  "${CMAKE_CURRENT_SOURCE_DIR}/bridge.cpp" APPEND PROPERTY
  COMPILE_DEFINITIONS QUINTAVO_TEST_FIXTURES=${QUINTAVO_TEST_FIXTURES_VALUE})
set_property(SOURCE "${CMAKE_CURRENT_LIST_DIR}/sql_bridge.cpp" APPEND PROPERTY COMPILE_DEFINITIONS
  QUINTAVO_SQL_MAX_CONNECTIONS=${QUINTAVO_SQL_MAX_CONNECTIONS}
  QUINTAVO_SQL_QUEUE_CAPACITY=${QUINTAVO_SQL_QUEUE_CAPACITY}
  QUINTAVO_SQL_BUSY_TIMEOUT_MS=${QUINTAVO_SQL_BUSY_TIMEOUT_MS}
  QUINTAVO_SQL_TX_IDLE_MS=${QUINTAVO_SQL_TX_IDLE_MS}
  QUINTAVO_SQL_TX_LIMIT_MS=${QUINTAVO_SQL_TX_LIMIT_MS}
  QUINTAVO_SQL_STATEMENT_LIMIT_MS=${QUINTAVO_SQL_STATEMENT_LIMIT_MS})
