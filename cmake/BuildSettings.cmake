# Build settings: outside origins and time limits. Tests never change these;
# they override some of them at run time through QUINTAVO_TEST_* variables,
# which accept only http://127.0.0.1 origins.
set(QUINTAVO_UPDATER_ENDPOINT "https://updates.quintavo.com.br/updates/latest.json" CACHE STRING "Release description of the update service")
