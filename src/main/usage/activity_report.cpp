/*
 * Sends one usage event as a JSON POST and returns null or a short failure text. The event name is
 * checked first, then a marker in the data folder decides whether the report goes out as
 * first_open, and the body is built from the machine name, the version and the trimmed operator
 * label. The marker is written after the service accepts a report, so its absence carries the
 * first-open state from one run to the next.
 */
#include "main/usage/activity_report.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "build_settings.h"
#include "shell/http_client/endpoint.h"
#include "shell/http_client/http_client.h"
#include "shell/text/utf8.h"
#include "shell/text/white_space.h"

namespace quintavo::usage {
namespace {

constexpr std::array<std::string_view, 5> kEvents = {"first_open", "app_open", "heartbeat", "operator_active",
                                                     "app_close"};

std::optional<std::string> valid_variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !shell::is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

}  // namespace

bool is_known_event(std::string_view event) {
  for (auto known : kEvents)
    if (known == event) return true;
  return false;
}

std::optional<std::string> operator_label(const std::optional<std::string>& given) {
  if (!given) return std::nullopt;
  // Repaired first, so that trimming and counting work on valid UTF-8.
  std::string text = shell::repair_utf8(*given);
  std::string_view trimmed = shell::trim_white_space(text);
  std::size_t cut = 0;
  // `chars` counts characters and `cut` counts bytes, so no character is split: 100 two-byte
  // letters stop at 80 characters, with `cut` at 160.
  for (std::size_t chars = 0; cut < trimmed.size() && chars < kMaxLabelChars; ++chars)
    cut += shell::utf8_unit_at(trimmed, cut).length;
  if (cut == 0) return std::nullopt;
  return std::string(trimmed.substr(0, cut));
}

std::string hardware_label() {
  // A variable holding invalid UTF-8 counts as unset, and the next source is tried.
  if (auto name = valid_variable("COMPUTERNAME")) return *name;
  if (auto name = valid_variable("HOSTNAME")) return *name;
  return "PC";
}

std::string activity_body(std::string_view event, std::string_view hardware, std::string_view version,
                          const std::optional<std::string>& label) {
  Json body = Json::object();
  body["event"] = event;
  body["hardwareLabel"] = hardware;
  body["appVersion"] = version;
  // Without a label the key is still sent, as null.
  body["operatorLabel"] = label ? Json(*label) : Json(nullptr);
  // The replace handler substitutes invalid UTF-8, where dump would otherwise throw.
  return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Destination default_destination() {
  Destination d{shell::http::endpoint_url(QUINTAVO_ACTIVITY_URL, "QUINTAVO_TEST_ACTIVITY_URL").origin,
                std::chrono::milliseconds(QUINTAVO_ACTIVITY_TIMEOUT_MS)};
  if (auto timeout = shell::http::test_timeout_override()) d.timeout = *timeout;
  return d;
}

shell::Result<Json> report_app_activity(const std::filesystem::path& data_dir, std::string_view version,
                                        const std::string& event, const std::optional<std::string>& label,
                                        const Destination& destination) {
  using shell::Status;
  if (!is_known_event(event)) return Status::failure(std::string(kInvalidEventText));

  std::optional<std::filesystem::path> marker;
  if (!data_dir.empty()) marker = data_dir / kMarkerFileName;
  bool first_open = false;
  struct stat st {};
  // A stat failure of whatever kind counts as a first opening, not just a missing marker.
  if (marker && ::stat(marker->c_str(), &st) != 0) first_open = true;

  // The event asked for is replaced, not sent as well: a first heartbeat is reported as first_open
  // alone.
  std::string body = activity_body(first_open ? "first_open" : event, hardware_label(), version,
                                   operator_label(label));

  shell::http::ClientOptions options;
  options.timeout = destination.timeout;
  // The status alone decides the outcome, so the body is not waited for.
  options.read_body = false;
  options.max_body_bytes = shell::http::kServiceAnswerLimit;
  auto client = shell::http::Client::create(options);
  if (!client.is_ok()) return Status::failure(std::string(kClientFailure));

  shell::http::Request request;
  request.method = "POST";
  request.url = destination.url;
  request.header("Content-Type", "application/json");
  request.body = std::move(body);
  auto response = client->send(request);
  // Both failures return before the marker is written, so the next report tries first_open again.
  if (!response.answered) return Status::failure(std::string(kOfflineFailure));
  if (!response.success()) return Status::failure(std::string(kServerFailure));

  if (first_open) {
    // Errors are ignored here: the report is already accepted, and without a marker the next one
    // simply goes out as first_open again.
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    std::ofstream(*marker, std::ios::binary | std::ios::trunc) << "1";
  }
  return Json(nullptr);
}

}  // namespace quintavo::usage
