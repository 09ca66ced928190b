#pragma once
// The program's fixed, compiled-in configuration: identity and its one window.
#include "application.h"

namespace quintavo {

inline constexpr const char* kProductName = "Quintavo";
inline constexpr const char* kVersion = "1.1.81";
inline constexpr const char* kIdentifier = "com.quintavo.app";
inline constexpr const char* kTagline = "Sua adega sob controle";

// Window title and page title: "Quintavo — Sua adega sob controle".
std::string window_title();

shell::AppConfig build_app_config();

}  // namespace quintavo
