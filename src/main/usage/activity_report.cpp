#include "usage/activity_report.h"

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "backups/file_io.h"
#include "build_settings.h"
#include "http_client/http_client.h"

namespace quintavo::usage {
namespace {

constexpr std::array<std::string_view, 5> kEvents = {"first_open", "app_open", "heartbeat", "operator_active",
                                                     "app_close"};

// Decodes the scalar value that starts at `i` (the text is valid UTF-8).
char32_t scalar_at(std::string_view s, std::size_t i, std::size_t& len) {
  auto b = static_cast<unsigned char>(s[i]);
  len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
  char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
  return cp;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

std::string_view trim(std::string_view s) {
  std::size_t begin = 0, len = 0;
  while (begin < s.size() && is_white_space(scalar_at(s, begin, len))) begin += len;
  std::size_t end = s.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    if (!is_white_space(scalar_at(s, start, len))) break;
    end = start;
  }
  return s.substr(begin, end - begin);
}

std::optional<std::string> valid_variable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !backups::valid_utf8(value)) return std::nullopt;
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
  std::string text = shell::http::lossy_utf8(*given);
  std::string_view trimmed = trim(text);
  std::size_t cut = 0, len = 0;
  for (std::size_t chars = 0; cut < trimmed.size() && chars < kMaxLabelChars; ++chars) {
    scalar_at(trimmed, cut, len);
    cut += len;
  }
  if (cut == 0) return std::nullopt;
  return std::string(trimmed.substr(0, cut));
}

std::string hardware_label() {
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
  body["operatorLabel"] = label ? Json(*label) : Json(nullptr);
  return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Destination default_destination() {
  Destination d{QUINTAVO_ACTIVITY_URL, std::chrono::milliseconds(QUINTAVO_ACTIVITY_TIMEOUT_MS)};
  if (auto origin = shell::http::loopback_override("QUINTAVO_TEST_ACTIVITY_URL")) {
    std::string_view url = QUINTAVO_ACTIVITY_URL;
    auto scheme = url.find("://");
    auto path = scheme == std::string_view::npos ? std::string_view::npos : url.find('/', scheme + 3);
    d.url = *origin + std::string(path == std::string_view::npos ? std::string_view("/") : url.substr(path));
  }
  if (auto timeout = shell::http::test_timeout_override()) d.timeout = *timeout;
  return d;
}

Outcome report_app_activity(const std::filesystem::path& data_dir, std::string_view version, const std::string& event,
                            const std::optional<std::string>& label, const Destination& destination) {
  if (!is_known_event(event)) return Outcome::fail(std::string(kInvalidEventText));

  std::optional<std::filesystem::path> marker;
  if (!data_dir.empty()) marker = data_dir / kMarkerFileName;
  bool first_open = false;
  struct stat st {};
  if (marker && ::stat(marker->c_str(), &st) != 0) first_open = true;

  std::string body = activity_body(first_open ? "first_open" : event, hardware_label(), version,
                                   operator_label(label));

  shell::http::ClientOptions options;
  options.timeout = destination.timeout;
  options.read_body = false;
  std::string error;
  auto client = shell::http::Client::create(options, error);
  if (!client) return Outcome::fail(std::string(kClientFailure));

  shell::http::Request request;
  request.method = "POST";
  request.url = destination.url;
  request.header("Content-Type", "application/json");
  request.body = std::move(body);
  auto response = client->send(request);
  if (!response.answered) return Outcome::fail(std::string(kOfflineFailure));
  if (!response.success()) return Outcome::fail(std::string(kServerFailure));

  if (first_open) {
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    std::ofstream(*marker, std::ios::binary | std::ios::trunc) << "1";
  }
  return Outcome::ok(nullptr);
}

}  // namespace quintavo::usage
