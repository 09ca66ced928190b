# Build settings: outside origins and time limits. Tests never change these;
# they override some of them at run time through QUINTAVO_TEST_* variables,
# which accept only http://127.0.0.1 origins.
set(QUINTAVO_UPDATER_ENDPOINT "https://updates.quintavo.com.br/updates/latest.json" CACHE STRING "Release description of the update service")
# The Base64 of the minisign public-key file that update packages must be
# signed with. The default is a key whose secret half was thrown away: such a
# build installs no package until the deployment sets its own key.
set(QUINTAVO_UPDATER_PUBKEY "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgRTE0MzI0N0I0OUIwQzI5NgpSV1NXd3JCSmV5UkQ0UTFBcHpGcmhwZjNScE54Tm5sTHNzOWNvdHQ4ZkZYcHE5SG5jYzBDTmx2Zgo=" CACHE STRING "Base64 of the minisign public-key file of update packages")
if(NOT QUINTAVO_UPDATER_PUBKEY MATCHES "^[A-Za-z0-9+/]+=*$")
  message(FATAL_ERROR "QUINTAVO_UPDATER_PUBKEY must be the Base64 of a minisign .pub file")
endif()
set(QUINTAVO_UPDATER_CHECK_TIMEOUT_MS "30000" CACHE STRING "Time limit of one read of the release description, in milliseconds")
set(QUINTAVO_UPDATER_DOWNLOAD_TIMEOUT_MS "1800000" CACHE STRING "Time limit of one package download, in milliseconds")
set(QUINTAVO_MP_RELAY_BASE "https://conexao.quintavo.com.br" CACHE STRING "Base address of the Mercado Pago account-connection relay (https)")
set(QUINTAVO_PRODUCT_LOOKUP_BASE "https://world.openfoodfacts.org" CACHE STRING "Base address of the product lookup by barcode (https)")
set(QUINTAVO_ACTIVITY_URL "https://telemetria.quintavo.com.br/v1/activity" CACHE STRING "Usage-report endpoint (https)")
set(QUINTAVO_ACTIVITY_TIMEOUT_MS "5000" CACHE STRING "Time limit of one usage report, in milliseconds")
