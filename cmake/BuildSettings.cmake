# Build settings: outside origins and time limits. Tests never change these;
# they override some of them at run time through QUINTAVO_TEST_* variables,
# which accept only http://127.0.0.1 origins.
set(QUINTAVO_UPDATER_ENDPOINT "https://updates.quintavo.com.br/updates/latest.json" CACHE STRING "Release description of the update service")
set(QUINTAVO_MP_RELAY_BASE "https://conexao.quintavo.com.br" CACHE STRING "Base address of the Mercado Pago account-connection relay (https)")
set(QUINTAVO_PRODUCT_LOOKUP_BASE "https://world.openfoodfacts.org" CACHE STRING "Base address of the product lookup by barcode (https)")
set(QUINTAVO_ACTIVITY_URL "https://telemetria.quintavo.com.br/v1/activity" CACHE STRING "Usage-report endpoint (https)")
set(QUINTAVO_ACTIVITY_TIMEOUT_MS "5000" CACHE STRING "Time limit of one usage report, in milliseconds")
