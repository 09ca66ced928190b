#pragma once
// Usage reports: the page says when the program is opened, still in use (and
// under which operator's name) and closed; the host posts one small record to
// the maker's service. Fire-and-forget: nothing is queued or retried.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "shell/json.h"
#include "shell/status.h"

namespace quintavo::usage {

inline constexpr std::string_view kMarkerFileName = "activity-first-open";
inline constexpr std::string_view kInvalidEventText = "Evento inválido";
inline constexpr std::string_view kClientFailure = "telemetry_client";
inline constexpr std::string_view kOfflineFailure = "telemetry_offline";
inline constexpr std::string_view kServerFailure = "telemetry_server";
inline constexpr std::size_t kMaxLabelChars = 80;

// One of first_open, app_open, heartbeat, operator_active, app_close.
bool is_known_event(std::string_view event);

// The label trimmed of Unicode white space and cut to 80 characters; none
// when nothing is left.
std::optional<std::string> operator_label(const std::optional<std::string>& given);

// COMPUTERNAME, else HOSTNAME (each only when valid UTF-8), else "PC"; as read.
std::string hardware_label();

// The request body: compact, with the keys event, hardwareLabel, appVersion, operatorLabel.
std::string activity_body(std::string_view event, std::string_view hardware, std::string_view version,
                          const std::optional<std::string>& label);

struct Destination {
  std::string url;                     // where reports are posted
  std::chrono::milliseconds timeout;   // of the whole exchange
};

// The build's endpoint and time limit; QUINTAVO_TEST_ACTIVITY_URL (an
// http://127.0.0.1:PORT origin) moves the endpoint's path to that origin and
// QUINTAVO_TEST_HTTP_TIMEOUT_MS replaces the limit.
Destination default_destination();

// Runs one report to the end; blocks on the network (call it on the blocking pool).
// `data_dir` empty: the folder cannot be resolved, so no marker is looked at or written.
// Answers null.
shell::Result<Json> report_app_activity(const std::filesystem::path& data_dir, std::string_view version,
                                        const std::string& event, const std::optional<std::string>& label,
                                        const Destination& destination);

}  // namespace quintavo::usage
