/*
 * Answers the page's shell:app.relay_base call with mp_relay_base(), worked out anew at each call:
 * the loopback override when there is one, otherwise the address set at build time.
 */
#include "main/relay_base.h"

#include "build_settings.h"
#include "shell/http_client/http_client.h"

namespace quintavo {

std::string mp_relay_base() {
  return shell::http::loopback_override("QUINTAVO_TEST_MP_RELAY_BASE").value_or(QUINTAVO_MP_RELAY_BASE);
}

namespace {

class RelayBaseService final : public shell::Service {
 public:
  void install(shell::AppHandle& app) override {
    app.bridge().add_operation("shell:app.relay_base", [](shell::Call& call) { call.responder.resolve(mp_relay_base()); });
  }
};

}  // namespace

std::shared_ptr<shell::Service> make_relay_base_service() { return std::make_shared<RelayBaseService>(); }

}  // namespace quintavo
