#pragma once
// The update service: reads the release description (the feed), offers a
// release newer than the running version, downloads the package of this
// platform, verifies its minisign signature and installs it over the running
// executable, then starts it and leaves. The program gives it the feed, the
// key, the backup to make before anything is written, and how to leave.
//
// Feed: {"version", "notes", "pub_date",
//        "platforms": {"linux-x86_64": {"url", "signature"}}}
// with `signature` the Base64 of the package's .minisig file. A pre-release
// (a version with "-" identifiers) is never offered.
//
// The feed is not signed; the package's signature is, and so is its trusted
// comment, which must name the package's version: fields "key:value"
// separated by white space, in any order, exactly one of them "version:"
// (as in "timestamp:1765000000\tfile:quintavo-1.1.82\tversion:1.1.82"). The
// package is installed only when that version is the one offered, newer than
// the running one and no pre-release.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/application.h"
#include "shell/json.h"
#include "shell/status.h"

namespace quintavo::shell::updater {

constexpr std::string_view kPlatform = "linux-x86_64";
constexpr std::uint64_t kMaxPackageBytes = 256ull * 1024 * 1024;

struct Settings {
  std::string feed_url;
  // Set when the feed's origin is a test override (http://127.0.0.1:PORT):
  // packages are then taken from that origin only, over http.
  std::optional<std::string> test_origin;
  std::string public_key;  // Base64 of the minisign .pub file
  std::string current_version;
  std::filesystem::path target;  // the executable that is replaced
  std::chrono::milliseconds check_time_limit{30000};
  std::chrono::milliseconds download_time_limit{1800000};
  std::uint64_t max_package_bytes = kMaxPackageBytes;
  // Made after the package verified, before anything is written; a failure
  // text stops the installation.
  std::function<Status()> backup;
  // Ends the run once the new program has started (never a close request).
  std::function<void()> exit;
};

struct Release {
  std::string version;
  std::string notes;
  std::string pub_date;
  std::string url;
  std::string signature;  // Base64 of the .minisig file
};

// Order of two semantic versions (-1, 0, 1); none when either is not one.
std::optional<int> compare_versions(std::string_view a, std::string_view b);

// The value of the one "version:" field of a trusted comment; none when the
// comment has no such field, or more than one.
std::optional<std::string> signed_version(std::string_view trusted_comment);

inline constexpr std::string_view kVersionMismatchText = "Pacote de atualização recusado: versão não confere";

// The release the feed offers, or none when it is not newer than the running version.
Result<std::optional<Release>> check(const Settings& settings);

using EventSink = std::function<void(const Json& event)>;

// Downloads, verifies and installs `release`, sending {"event":"Started",
// "data":{"contentLength":N or null}}, {"event":"Progress","data":
// {"chunkLength":N}} per chunk and {"event":"Finished"}; on success the new
// program runs (the caller then leaves through settings.exit).
Status download_and_install(const Settings& settings, const Release& release, const EventSink& emit);

// Registers shell:updater.check (answers {"version","body"} or null) and
// shell:updater.downloadAndInstall (streams the events, answers null, then
// leaves). The target defaults to the running executable.
std::shared_ptr<Service> make_updater_service(Settings settings);

}  // namespace quintavo::shell::updater
