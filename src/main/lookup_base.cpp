/*
 * Works out the base address of the product lookup anew on each call and answers it over the
 * bridge through the same function, so native code and bridge callers get one value.
 */
#include "main/lookup_base.h"

#include "build_settings.h"
#include "shell/http_client/http_client.h"

namespace quintavo {

std::string product_lookup_base() {
  // Without an override the address compiled in is used.
  return shell::http::loopback_override("QUINTAVO_TEST_PRODUCT_LOOKUP_BASE").value_or(QUINTAVO_PRODUCT_LOOKUP_BASE);
}

namespace {

class LookupBaseService final : public shell::Service {
 public:
  void install(shell::AppHandle& app) override {
    app.bridge().add_operation("shell:app.lookup_base",
                               [](shell::Call& call) { call.responder.resolve(product_lookup_base()); });
  }
};

}  // namespace

std::shared_ptr<shell::Service> make_lookup_base_service() { return std::make_shared<LookupBaseService>(); }

}  // namespace quintavo
