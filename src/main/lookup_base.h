#pragma once
// The base address of the product lookup by barcode: the build setting, or
// QUINTAVO_TEST_PRODUCT_LOOKUP_BASE (a http://127.0.0.1 origin) in tests.
#include <memory>
#include <string>

#include "shell/application.h"

namespace quintavo {

std::string product_lookup_base();

// Registers shell:app.lookup_base, answering product_lookup_base().
std::shared_ptr<shell::Service> make_lookup_base_service();

}  // namespace quintavo
