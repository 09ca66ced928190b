/*
 * Fills the updater's settings from build constants, lets a loopback test origin replace the feed,
 * and wraps the shared updater in a service. The wrapper adds the backup and exit callbacks at
 * install time, then hands the app to the inner service.
 */
#include "main/updates.h"

#include "build_settings.h"
#include "main/backups/app_backups.h"
#include "shell/http_client/endpoint.h"
#include "shell/http_client/http_client.h"
#include "shell/main_thread.h"

namespace quintavo {

shell::updater::Settings update_settings() {
  shell::updater::Settings s;
  auto feed = shell::http::endpoint_url(QUINTAVO_UPDATER_ENDPOINT, "QUINTAVO_TEST_UPDATER_ENDPOINT");
  s.feed_url = feed.origin;
  if (feed.test_override)
    s.test_origin = shell::http::loopback_override("QUINTAVO_TEST_UPDATER_ENDPOINT");
  s.public_key = QUINTAVO_UPDATER_PUBKEY;
  s.current_version = QUINTAVO_VERSION;
  s.check_time_limit = std::chrono::milliseconds(QUINTAVO_UPDATER_CHECK_TIMEOUT_MS);
  s.download_time_limit = std::chrono::milliseconds(QUINTAVO_UPDATER_DOWNLOAD_TIMEOUT_MS);
  // The test time limit counts only together with a test feed, and then replaces both limits.
  if (auto limit = feed.test_override ? shell::http::test_timeout_override() : std::nullopt) {
    s.check_time_limit = *limit;
    s.download_time_limit = *limit;
  }
  return s;
}

namespace {

class UpdateService final : public shell::Service {
 public:
  void install(shell::AppHandle& app) override {
    auto settings = update_settings();
    // The callback keeps a reference, so `app` must outlive the inner service's use of it.
    settings.backup = [&app] { return backups::create_auto_backup(app); };
    // Posted rather than called, so the main loop is told to quit from its own thread, whichever
    // thread runs the callback.
    settings.exit = [] { shell::post_to_main([] { shell::quit_main_loop(0); }); };
    inner_ = shell::updater::make_updater_service(std::move(settings));
    inner_->install(app);
  }

 private:
  std::shared_ptr<shell::Service> inner_;
};

}  // namespace

std::shared_ptr<shell::Service> make_update_service() { return std::make_shared<UpdateService>(); }

}  // namespace quintavo
