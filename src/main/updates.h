#pragma once
// The update service as this program runs it: the release feed and key of
// the build (QUINTAVO_TEST_UPDATER_ENDPOINT, a http://127.0.0.1 origin, in
// tests), an automatic backup before anything is written, and an exit like a
// restart's (no close request, so no close-time backup).
#include <memory>

#include "shell/application.h"
#include "shell/updater/updater.h"

namespace quintavo {

// The feed, key, version and time limits in force (no backup, no exit).
shell::updater::Settings update_settings();

std::shared_ptr<shell::Service> make_update_service();

}  // namespace quintavo
