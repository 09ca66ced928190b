/*
 * Fills the shell's application record from the product's constants and sets the main window's
 * size and its lower limits; the window title also serves as the application's description.
 */
#include "main/app_config.h"

namespace quintavo {

std::string window_title() { return std::string(kProductName) + " \u2014 " + kTagline; }

shell::AppConfig build_app_config() {
  shell::AppConfig config;
  config.product_name = kProductName;
  config.version = kVersion;
  config.identifier = kIdentifier;
  config.description = window_title();
  config.window.label = "main";
  config.window.title = window_title();
  config.window.width = 1280;
  config.window.height = 800;
  config.window.min_width = 900;
  config.window.min_height = 600;
  return config;
}

}  // namespace quintavo
