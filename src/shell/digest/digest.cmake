# SHA-384 comes from OpenSSL's libcrypto.
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(quintavo_shell PUBLIC OpenSSL::Crypto)
