// A stand-in for the card terminal's vendor library, for tests only. It is
// built as "PPPagSeguro.dll" and behaves as told by "control.json" in its own
// folder (read afresh on every call), appending each call with its argument
// bytes to "calls.log" there, so every test drives its own copy.
//
// control.json (every key optional):
//   "version":            text, or null for a null pointer   (GetVersionLib)
//   "setVersionName":     return code                          (default 0)
//   "initBTConnection":   return code                          (default 0)
//   "payment":            return code of SimplePaymentTransaction (default 0)
//   "message":            text written at the message offset, or
//   "messageBytes":       the same as a list of byte values
//   "transactionCode", "hostNsu", "cardBrand", "terminalSerialNumber": texts
//   "delayMs":            time spent inside SimplePaymentTransaction
// A text that runs to the end of the result buffer is cut there, unterminated.
//
// Loading the library runs its constructor, which appends a line to
// "constructed.log" in its folder: a library that must be refused unloaded
// leaves none.
//
// Built with PLUGPAG_OMIT_<export> to make variants lacking one export.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::size_t kResultBytes = 66753;
constexpr std::size_t kMessageAt = 65543;
constexpr std::size_t kTransactionCodeAt = 66567;
constexpr std::size_t kHostNsuAt = 66620;
constexpr std::size_t kCardBrandAt = 66633;
constexpr std::size_t kSerialAt = 66687;

// Widths of the fixed text fields the vendor's interface defines.
constexpr std::size_t kNameWidth = 26;
constexpr std::size_t kVersionWidth = 11;
constexpr std::size_t kPortWidth = 9;
constexpr std::size_t kValueWidth = 33;
constexpr std::size_t kReferenceWidth = 11;

fs::path own_folder() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&own_folder), &info);
  return fs::path(info.dli_fname ? info.dli_fname : "").parent_path();
}

json control() {
  std::ifstream in(own_folder() / "control.json");
  if (!in) return json::object();
  std::stringstream text;
  text << in.rdbuf();
  json value = json::parse(text.str(), nullptr, false);
  return value.is_object() ? value : json::object();
}

int code_of(const json& c, const char* key) {
  auto it = c.find(key);
  return it != c.end() && it->is_number_integer() ? it->get<int>() : 0;
}

std::string hex(const char* bytes, std::size_t width) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < width; ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// One write per line with O_APPEND, so calls from several threads never interleave.
void log_call(const json& entry) {
  std::string line = entry.dump() + "\n";
  int fd = ::open((own_folder() / "calls.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  ssize_t written = ::write(fd, line.data(), line.size());
  (void)written;
  ::close(fd);
}

[[maybe_unused]] void put(char* buffer, std::size_t offset, const std::vector<unsigned char>& bytes) {
  std::size_t room = kResultBytes - offset;
  std::size_t n = bytes.size() < room ? bytes.size() : room;
  std::memcpy(buffer + offset, bytes.data(), n);
}

[[maybe_unused]] std::vector<unsigned char> text_bytes(const json& c, const char* key) {
  auto it = c.find(key);
  if (it == c.end() || !it->is_string()) return {};
  const auto& s = it->get_ref<const std::string&>();
  return {s.begin(), s.end()};
}

__attribute__((constructor)) void mark_constructed() {
  int fd = ::open((own_folder() / "constructed.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  ssize_t written = ::write(fd, "loaded\n", 7);
  (void)written;
  ::close(fd);
}

[[maybe_unused]] std::mutex version_mu;
[[maybe_unused]] char version_text[512];  // lives in this library: gone once it is unloaded

}  // namespace

#ifndef PLUGPAG_OMIT_GetVersionLib
EXPORT const char* GetVersionLib() {
  json c = control();
  log_call({{"call", "GetVersionLib"}});
  auto it = c.find("version");
  if (it != c.end() && it->is_null()) return nullptr;
  std::string text = it != c.end() && it->is_string() ? it->get<std::string>() : "9.9.9-teste";
  std::lock_guard lock(version_mu);
  std::memset(version_text, 0, sizeof version_text);
  std::memcpy(version_text, text.data(), std::min(text.size(), sizeof version_text - 1));
  return version_text;
}
#endif

#ifndef PLUGPAG_OMIT_SetVersionName
EXPORT int32_t SetVersionName(const char* name, const char* version) {
  json c = control();
  log_call({{"call", "SetVersionName"}, {"name", hex(name, kNameWidth)}, {"version", hex(version, kVersionWidth)}});
  return code_of(c, "setVersionName");
}
#endif

#ifndef PLUGPAG_OMIT_InitBTConnection
EXPORT int32_t InitBTConnection(const char* port) {
  json c = control();
  log_call({{"call", "InitBTConnection"}, {"port", hex(port, kPortWidth)}});
  return code_of(c, "initBTConnection");
}
#endif

#ifndef PLUGPAG_OMIT_SimplePaymentTransaction
EXPORT int32_t SimplePaymentTransaction(int32_t type, int32_t installment_type, int32_t installments,
                                        const char* value, const char* reference, char* result) {
  json c = control();
  bool zeroed = true;
  for (std::size_t i = 0; i < kResultBytes && zeroed; ++i) zeroed = result[i] == 0;
  log_call({{"call", "SimplePaymentTransaction"},
            {"type", type},
            {"installmentType", installment_type},
            {"installments", installments},
            {"value", hex(value, kValueWidth)},
            {"reference", hex(reference, kReferenceWidth)},
            {"bufferZeroed", zeroed}});
  if (auto it = c.find("delayMs"); it != c.end() && it->is_number_integer())
    std::this_thread::sleep_for(std::chrono::milliseconds(it->get<int>()));

  if (auto it = c.find("messageBytes"); it != c.end() && it->is_array()) {
    std::vector<unsigned char> bytes;
    for (const auto& b : *it) bytes.push_back(static_cast<unsigned char>(b.get<int>()));
    put(result, kMessageAt, bytes);
  } else {
    put(result, kMessageAt, text_bytes(c, "message"));
  }
  put(result, kTransactionCodeAt, text_bytes(c, "transactionCode"));
  put(result, kHostNsuAt, text_bytes(c, "hostNsu"));
  put(result, kCardBrandAt, text_bytes(c, "cardBrand"));
  put(result, kSerialAt, text_bytes(c, "terminalSerialNumber"));
  return code_of(c, "payment");
}
#endif
