# Update packages are verified with libsodium (Ed25519, BLAKE2b).
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
target_link_libraries(quintavo_shell PUBLIC PkgConfig::SODIUM)
