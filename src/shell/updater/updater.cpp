/*
 * Finds, downloads and installs new versions of the program, and offers this to the bridge as two
 * operations. check() reads the feed and returns a release only if it is newer than the running
 * version and not a pre-release. download_and_install() fetches that release into memory, verifies
 * its signature and signed version, replaces the target file and starts it. The service keeps the
 * last offer between the two operations and lets one installation run at a time.
 */
#include "shell/updater/updater.h"

#include <charconv>
#include <mutex>
#include <vector>

#include "shell/atomic_file/atomic_file.h"
#include "shell/http_client/http_client.h"
#include "shell/process.h"
#include "shell/strict_json/strict_json.h"
#include "shell/updater/minisign.h"

namespace quintavo::shell::updater {
namespace {

// A parsed version: "1.2.3-beta.4+x" gives core {1, 2, 3} and pre {"beta", "4"}. Build metadata
// after "+" is checked but not kept, so it has no part in comparisons.
struct Version {
  std::vector<std::uint64_t> core;
  std::vector<std::string> pre;  // pre-release identifiers
};

bool all_digits(std::string_view s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Keeps empty pieces and returns at least one: "1..2" gives "1", "" and "2". parse_version relies
// on this to refuse doubled or trailing dots.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    auto cut = s.find(sep);
    parts.push_back(s.substr(0, cut));
    if (cut == std::string_view::npos) return parts;
    s.remove_prefix(cut + 1);
  }
}

// The "+" part is cut off first because build metadata may itself contain "-". The first "-" then
// starts the pre-release, whose identifiers may hold further hyphens.
std::optional<Version> parse_version(std::string_view text) {
  auto plus = text.find('+');
  if (plus != std::string_view::npos) {
    for (auto id : split(text.substr(plus + 1), '.'))
      if (id.empty() || id.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-") !=
                            std::string_view::npos)
        return std::nullopt;
    text = text.substr(0, plus);
  }
  Version v;
  auto dash = text.find('-');
  if (dash != std::string_view::npos) {
    for (auto id : split(text.substr(dash + 1), '.')) {
      if (id.empty() || id.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz-") !=
                            std::string_view::npos)
        return std::nullopt;
      // Numeric identifiers may not have leading zeros: "01" is refused, "0" and "0a" pass.
      // compare_identifier depends on this when it compares lengths.
      if (all_digits(id) && id.size() > 1 && id[0] == '0') return std::nullopt;
      v.pre.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  auto parts = split(text, '.');
  if (parts.size() != 3) return std::nullopt;
  for (auto p : parts) {
    // At most 18 digits always fit in 64 bits, which is why the result of from_chars needs no
    // check.
    if (!all_digits(p) || (p.size() > 1 && p[0] == '0') || p.size() > 18) return std::nullopt;
    std::uint64_t n = 0;
    std::from_chars(p.data(), p.data() + p.size(), n);
    v.core.push_back(n);
  }
  return v;
}

// Returns -1, 0 or 1. Numbers are compared as text, without conversion, so they may have any
// length: with no leading zeros the longer one is larger, and "9" comes before "10". Other
// identifiers go by byte order, so "alpha" comes before "beta".
int compare_identifier(const std::string& a, const std::string& b) {
  bool an = all_digits(a), bn = all_digits(b);
  if (an && bn) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a == b ? 0 : (a < b ? -1 : 1);
  }
  if (an != bn) return an ? -1 : 1;  // numeric identifiers come first
  return a == b ? 0 : (a < b ? -1 : 1);
}

// A missing field and one of another type look the same to the caller; where the difference
// matters, as for "notes", the caller tests for presence first.
std::optional<std::string> text_field(const Json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

Status invalid_feed(std::string detail) { return Status::failure("Descrição da atualização inválida", std::move(detail)); }

// Scheme, host and port, without the slash that follows. Text without "://" gives an empty string.
std::string origin_of(std::string_view url) {
  auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return {};
  auto path = url.find_first_of("/?#", scheme + 3);
  return std::string(url.substr(0, path));
}

// Text that does not parse also gives false, so callers must have established that the version is
// valid.
bool is_pre_release(std::string_view version) {
  auto parsed = parse_version(version);
  return parsed && !parsed->pre.empty();
}

}  // namespace

// Reads blank-separated fields: "timestamp:1 version:1.2.3" gives "1.2.3". The value is not
// validated here; "version:" alone gives an empty string, which compare_versions then turns down.
std::optional<std::string> signed_version(std::string_view trusted_comment) {
  constexpr std::string_view kKey = "version:";
  constexpr std::string_view kBlank = " \t";
  std::optional<std::string> found;
  while (!trusted_comment.empty()) {
    auto start = trusted_comment.find_first_not_of(kBlank);
    if (start == std::string_view::npos) break;
    trusted_comment.remove_prefix(start);
    auto end = trusted_comment.find_first_of(kBlank);
    std::string_view field = trusted_comment.substr(0, end);
    // Advances by the field's size and not by `end`, which is npos for the last field.
    trusted_comment.remove_prefix(field.size());
    if (!field.starts_with(kKey)) continue;
    if (found) return std::nullopt;  // two versions say nothing
    found = std::string(field.substr(kKey.size()));
  }
  return found;
}

// Gives -1, 0 or 1, or nothing if either text is not a full version. "1.2.0-rc.2" against
// "1.2.0-rc.10" gives -1: the cores and "rc" match, and 2 is the smaller number.
std::optional<int> compare_versions(std::string_view a, std::string_view b) {
  auto va = parse_version(a), vb = parse_version(b);
  if (!va || !vb) return std::nullopt;
  for (std::size_t i = 0; i < 3; ++i)
    if (va->core[i] != vb->core[i]) return va->core[i] < vb->core[i] ? -1 : 1;
  if (va->pre.empty() != vb->pre.empty()) return va->pre.empty() ? 1 : -1;  // a pre-release comes before its release
  for (std::size_t i = 0; i < va->pre.size() && i < vb->pre.size(); ++i)
    if (int c = compare_identifier(va->pre[i], vb->pre[i]); c != 0) return c;
  // When the shared identifiers are equal, the shorter list comes first: "1.0.0-rc" before
  // "1.0.0-rc.1".
  if (va->pre.size() != vb->pre.size()) return va->pre.size() < vb->pre.size() ? -1 : 1;
  return 0;
}

// Has three outcomes: a failure, a success with an empty optional when there is nothing to offer,
// and a success with a release.
Result<std::optional<Release>> check(const Settings& settings) {
  http::ClientOptions options;
  options.timeout = settings.check_time_limit;
  options.max_body_bytes = 1024 * 1024;
  auto client = http::Client::create(options);
  if (!client.is_ok())
    return Status::failure("Não foi possível consultar o serviço de atualizações", client.status().detail());
  http::Request request;
  request.url = settings.feed_url;
  request.header("Accept", "application/json");
  auto response = client->send(request);
  if (!response.answered) return Status::failure("Sem conexão com o serviço de atualizações", response.error);
  if (!response.success())
    return Status::failure("O serviço de atualizações respondeu " + http::status_text(response.status));
  if (!response.body_complete) return Status::failure("A resposta do serviço de atualizações veio incompleta", response.error);

  auto feed = read_strict_json(response.body);
  if (!feed || !feed->is_object()) return invalid_feed("not a JSON object");
  auto version = text_field(*feed, "version");
  if (!version) return invalid_feed("no version");
  auto order = compare_versions(*version, settings.current_version);
  if (!order) return invalid_feed("version \"" + *version + "\" is not a semantic version");
  // Decided before the platform entry is read, so a feed that offers nothing new is no error even
  // if it has no package for this system.
  if (*order <= 0 || is_pre_release(*version)) return std::optional<Release>();

  Release release;
  release.version = *version;
  // Absent or null notes leave the text empty, while another type refuses the feed. "pub_date" is
  // treated more leniently: anything but text becomes empty.
  if (feed->contains("notes") && !(*feed)["notes"].is_null()) {
    auto notes = text_field(*feed, "notes");
    if (!notes) return invalid_feed("notes is not text");
    release.notes = *notes;
  }
  release.pub_date = text_field(*feed, "pub_date").value_or("");
  auto platforms = feed->find("platforms");
  const Json* entry = nullptr;
  if (platforms != feed->end() && platforms->is_object()) {
    auto it = platforms->find(std::string(kPlatform));
    if (it != platforms->end()) entry = &*it;
  }
  if (!entry)
    return Status::failure("A versão " + release.version + " não tem pacote para este sistema (" +
                           std::string(kPlatform) + ")");
  if (!entry->is_object()) return invalid_feed("platform entry is not an object");
  auto url = text_field(*entry, "url");
  auto signature = text_field(*entry, "signature");
  if (!url || !signature) return invalid_feed("platform entry without url or signature");
  release.url = *url;
  release.signature = *signature;
  return std::optional<Release>(std::move(release));
}

// The order of steps matters: the signature, the signed version and the backup all come before the
// target is replaced, so a failure in any of them returns without reaching the replacement. The
// package is held in memory as a whole until then.
Status download_and_install(const Settings& settings, const Release& release, const EventSink& emit) {
  // Packages come over https only; a test feed serves them from its own origin.
  const bool allowed = settings.test_origin ? origin_of(release.url) == *settings.test_origin &&
                                                  release.url.size() > settings.test_origin->size()
                                            : release.url.starts_with("https://") && release.url.size() > 8;
  if (!allowed) return Status::failure("Endereço do pacote de atualização recusado (é exigido https)", release.url);

  std::string package;
  http::ClientOptions options;
  options.timeout = settings.download_time_limit;
  options.max_body_bytes = settings.max_package_bytes;
  // With a test origin no redirect is followed, since only the first address was compared with
  // that origin.
  options.max_https_redirects = settings.test_origin ? 0 : 5;
  options.on_head = [&](const http::Response& head) {
    if (!head.success()) return false;
    Json length = nullptr;
    // Fewer than 19 digits cannot overflow stoull. A missing or unusable header leaves the length
    // null, and the receiver must cope without a total.
    if (auto declared = head.header("Content-Length"); declared && all_digits(*declared) && declared->size() < 19)
      length = std::stoull(*declared);
    emit(Json{{"event", "Started"}, {"data", {{"contentLength", length}}}});
    return true;
  };
  options.on_chunk = [&](std::string_view chunk) {
    package.append(chunk);
    // The size of this chunk alone; a receiver that wants the progress so far has to add them up.
    emit(Json{{"event", "Progress"}, {"data", {{"chunkLength", chunk.size()}}}});
    return true;
  };
  auto client = http::Client::create(options);
  if (!client.is_ok()) return Status::failure("Não foi possível baixar a atualização", client.status().detail());
  http::Request request;
  request.url = release.url;
  auto response = client->send(request);
  constexpr std::uint64_t kMiB = 1024 * 1024;
  const std::uint64_t cap = settings.max_package_bytes;
  const std::string limit_text = "O pacote de atualização passa do limite de " +
                                 (cap % kMiB == 0 ? std::to_string(cap / kMiB) + " MiB" : std::to_string(cap) + " bytes");
  // Tested first, so that a package that is too large gets this message and not one of the general
  // download failures below. A cap of 209715200 reads "200 MiB", one of 1000000 reads "1000000
  // bytes".
  if (response.over_limit) return Status::failure(limit_text);
  if (!response.answered) return Status::failure("Não foi possível baixar a atualização", response.error);
  if (!response.success())
    return Status::failure("Não foi possível baixar a atualização: " + http::status_text(response.status));
  if (!response.body_complete) return Status::failure("O download da atualização foi interrompido", response.error);
  // Marks the end of the download only; verification and installation can still fail after it.
  emit(Json{{"event", "Finished"}});

  auto comment = verify_minisign(package, release.signature, settings.public_key);
  if (!comment.is_ok()) return comment.status();
  // What is installed is what the signature says it is, not what the feed says.
  auto version = signed_version(*comment);
  auto newer = version ? compare_versions(*version, settings.current_version) : std::nullopt;
  auto offered = version ? compare_versions(*version, release.version) : std::nullopt;
  // An empty `offered` is unequal to 0 and so refuses too. If the feed offers 1.3.0 but the
  // signature says 1.2.0, the package is refused even when 1.1.0 is running: a genuine older
  // package cannot pass under a newer number.
  if (!newer || *newer <= 0 || offered != 0 || is_pre_release(*version))
    return Status::failure(std::string(kVersionMismatchText),
                           "signed version " + (version ? "\"" + *version + "\"" : std::string("none")) + ", offered " +
                               release.version + ", running " + settings.current_version);
  // A backup is optional, but once set it must succeed, or the installed file is not replaced.
  if (settings.backup) {
    if (auto copy = settings.backup(); !copy.is_ok())
      return Status::failure("Não foi possível fazer a cópia de segurança antes de atualizar: " + copy.message(),
                             copy.detail());
  }
  // Mode 0755 makes the file executable, which the start below needs.
  if (auto written = replace_file_atomically(settings.target, package, 0755); !written.is_ok())
    return Status::failure("Não foi possível instalar a atualização: " + written.message(), written.detail());
  // By now the new file is in place, so this failure does not undo the installation and the
  // message asks for a manual start.
  if (auto started = start_detached(settings.target); !started.is_ok())
    return Status::failure("A atualização foi instalada, mas a nova versão não abriu: " + started.message() +
                               ". Abra o Quintavo de novo.",
                           started.detail());
  return {};
}

namespace {

// `mu_` guards `offered_` and `installing_`; `settings_` does not change after construction and is
// read without it. The lock is not held during network or file work, so a slow download does not
// block the other operation. Tasks on the pool capture `this`, so the service must outlive them.
class UpdaterService final : public Service {
 public:
  explicit UpdaterService(Settings settings) : settings_(std::move(settings)) {
    // An empty target means the running executable. The link is read now because, once the file
    // has been replaced, it would no longer give the plain path.
    if (settings_.target.empty()) {
      std::error_code ec;
      settings_.target = std::filesystem::read_symlink("/proc/self/exe", ec);
    }
  }

  void install(AppHandle& app) override {
    app.bridge().add_operation("shell:updater.check", [this](Call& call) {
      http::run_on_blocking_pool(call.responder, [this]() -> Result<Json> {
        auto found = check(settings_);
        if (!found.is_ok()) return found.status();
        std::lock_guard lock(mu_);
        // Also overwritten when nothing was found, so an earlier offer does not linger.
        offered_ = *found;
        if (!offered_) return Json(nullptr);
        return Json{{"version", offered_->version}, {"body", offered_->notes}};
      });
    });
    app.bridge().add_operation("shell:updater.downloadAndInstall", [this](Call& call) {
      // Copied out here because the task runs with its own copies and does not keep `call`.
      // Without a version, whatever is on offer gets installed.
      std::optional<std::string> wanted;
      if (auto v = call.args.find("version"); v != call.args.end() && v->is_string()) wanted = v->get<std::string>();
      Responder responder = call.responder;
      http::run_on_blocking_pool(responder, [this, wanted, responder]() mutable -> Result<Json> {
        std::optional<Release> release;
        {
          std::lock_guard lock(mu_);
          // An early look that spares a second caller the feed request; the flag is claimed
          // further down.
          if (installing_) return Status::failure("Uma atualização já está sendo instalada");
          release = offered_;
        }
        // Asks the feed again if nothing is remembered or the caller names another version. If the
        // feed has moved on, say from 1.2.0 to 1.3.0, a caller asking for 1.2.0 is told to check
        // again and does not get 1.3.0 unasked.
        if (!release || (wanted && *wanted != release->version)) {
          auto found = check(settings_);
          if (!found.is_ok()) return found.status();
          release = *found;
        }
        if (!release) return Status::failure("Nenhuma atualização disponível");
        if (wanted && *wanted != release->version)
          return Status::failure("A versão " + *wanted + " não é mais a oferecida; verifique de novo");
        {
          std::lock_guard lock(mu_);
          // Tested again because the lock was released in between: two calls can both pass the
          // first look, but only one can set the flag.
          if (installing_) return Status::failure("Uma atualização já está sendo instalada");
          installing_ = true;
        }
        auto done = download_and_install(settings_, *release, [&responder](const Json& e) { responder.emit(e); });
        if (!done.is_ok()) {
          std::lock_guard lock(mu_);
          // Cleared on failure only, so that the user can retry. After a success it stays set, and
          // further installations are refused while the program is leaving.
          installing_ = false;
          return done;
        }
        // The new program runs: answer, then leave like a restart.
        responder.resolve(nullptr);
        // Runs after the answer has been given, since the process may end here. Without an exit
        // callback the old program keeps running beside the new one.
        if (settings_.exit) settings_.exit();
        return Json(nullptr);  // already settled
      });
    });
  }

 private:
  Settings settings_;
  std::mutex mu_;
  std::optional<Release> offered_;
  bool installing_ = false;
};

}  // namespace

std::shared_ptr<Service> make_updater_service(Settings settings) {
  return std::make_shared<UpdaterService>(std::move(settings));
}

}  // namespace quintavo::shell::updater
