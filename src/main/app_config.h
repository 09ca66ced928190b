#pragma once
// The program's fixed, compiled-in configuration: identity and its one window.
#include <string_view>

#include "shell/application.h"
#include "build_settings.h"

namespace quintavo {

inline constexpr const char* kProductName = "Quintavo";
inline constexpr const char* kVersion = QUINTAVO_VERSION;
inline constexpr const char* kIdentifier = "com.quintavo.app";
inline constexpr const char* kTagline = "Sua adega sob controle";

// The shop's database in the application folder, and the SQL bridge's name for it.
inline constexpr std::string_view kDatabaseFileName = "quintavo.db";
inline constexpr const char* kDatabaseConnection = "sqlite:quintavo.db";
static_assert(std::string_view(kDatabaseConnection).substr(7) == kDatabaseFileName);

// Window title and page title: "Quintavo — Sua adega sob controle".
std::string window_title();

shell::AppConfig build_app_config();

}  // namespace quintavo
