# The loopback server: how long an answer waits for a reader that takes
# nothing is a build setting; tests may shorten it through
# QUINTAVO_TEST_LOOPBACK_WRITE_LIMIT_MS.
set(QUINTAVO_LOOPBACK_WRITE_LIMIT_MS 30000 CACHE STRING
  "An answer whose reader takes nothing for this long is cut off (ms)")
set_property(SOURCE "${CMAKE_CURRENT_LIST_DIR}/loopback_server.cpp" APPEND PROPERTY COMPILE_DEFINITIONS
  QUINTAVO_LOOPBACK_WRITE_LIMIT_MS=${QUINTAVO_LOOPBACK_WRITE_LIMIT_MS})
# How often the connection watch looks for connections that missed their
# time (ms): once a tick, never once an answer.
set(QUINTAVO_CONNECTION_WATCH_TICK_MS 250 CACHE STRING
  "The connection watch looks at the loopback server's connections this often (ms)")
set_property(SOURCE "${CMAKE_CURRENT_LIST_DIR}/connection_watch.cpp" APPEND PROPERTY COMPILE_DEFINITIONS
  QUINTAVO_CONNECTION_WATCH_TICK_MS=${QUINTAVO_CONNECTION_WATCH_TICK_MS})
