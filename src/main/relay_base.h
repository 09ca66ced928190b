#pragma once
// The base address of the relay through which the page connects the shop's
// Mercado Pago account: the build setting, or QUINTAVO_TEST_MP_RELAY_BASE
// (a http://127.0.0.1 origin) in tests.
#include <memory>
#include <string>

#include "shell/application.h"

namespace quintavo {

std::string mp_relay_base();

// Registers shell:app.relay_base, answering mp_relay_base().
std::shared_ptr<shell::Service> make_relay_base_service();

}  // namespace quintavo
