/*
 * Runs the updater through its bridge calls against a local HTTP provider whose answers are queued
 * in the order the service asks for them: the feed first, then the package. The package is a small
 * shell script that logs its arguments, so a start of the new program shows up as a line in a
 * file. Each test builds settings from the shared fixture, queues answers, makes a call and then
 * checks the answer, the streamed events, the backup and exit counts, and the folder of the
 * executable. The last tests check the two version functions directly, without the network.
 */
#include "shell/updater/updater.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "shell/process.h"
#include "shell/testing/fake_provider.h"
#include "shell/testing/minisign_keys.h"
#include "shell/testing/temp_dir.h"

namespace quintavo::shell::updater {
namespace {

using namespace std::chrono_literals;
using quintavo::testing::base64;
using quintavo::testing::FakeAnswer;
using quintavo::testing::FakeProvider;
using quintavo::testing::MinisignKeys;
using quintavo::testing::read_file;
using quintavo::testing::TempDir;
using quintavo::testing::unbase64;
using quintavo::testing::write_file;

// What a call came to. The default is a failure without events, so a call that never answers fails
// the test's checks instead of passing for an empty success.
struct Answer {
  Outcome outcome = Outcome::fail("no answer");
  std::vector<Json> events;
};

// One call through the bridge, as a transport makes it.
Answer call(AppHandle& app, const std::string& name, Json args = Json::object()) {
  // Answer, mutex and promise are owned jointly by the two callbacks, so an answer or event that
  // arrives after the wait below has given up still writes to live memory.
  auto answer = std::make_shared<Answer>();
  auto mu = std::make_shared<std::mutex>();
  auto done = std::make_shared<std::promise<void>>();
  Call c;
  c.name = name;
  c.args = std::move(args);
  c.responder = Responder(
      [answer, mu, done](const Outcome& o) {
        std::lock_guard lock(*mu);
        answer->outcome = o;
        // A promise takes one value: a second answer to the same call would throw
        // std::future_error here.
        done->set_value();
      },
      [answer, mu](const Json& e) {
        std::lock_guard lock(*mu);
        answer->events.push_back(e);
      });
  auto ready = done->get_future();
  app.bridge().dispatch(std::move(c));
  // 20 s leaves room for the feed and package limits of the fixture, 5 s each, so a slow download
  // ends with the service's own error before this wait gives up.
  if (ready.wait_for(20s) != std::future_status::ready) return {};
  std::lock_guard lock(*mu);
  return *answer;
}

// In the nested braces a list of pairs that begin with a string becomes an object, which is why
// `platforms` and its entry need the doubled braces. Dumping through Json also escapes whatever
// the arguments hold.
std::string feed_json(const std::string& version, const std::string& url, const std::string& signature) {
  Json feed = {{"version", version},
               {"notes", "Correções no caixa"},
               {"pub_date", "2026-12-01T12:00:00Z"},
               {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}};
  return feed.dump();
}

// A temporary install folder with an old program in it, a provider for feed and package, and a key
// pair. The callbacks in the settings count backups and exits in members of the fixture.
class Updater : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.path() / "bin");
    write_file(target(), old_program);
    ::chmod(target().c_str(), 0755);
    // Static, so the strings and the array outlive SetUp even if only their addresses are kept.
    // The count of 3 leaves out the closing null.
    static char a0[] = "quintavo", a1[] = "--janela", a2[] = "a b";
    static char* argv[] = {a0, a1, a2, nullptr};
    remember_arguments(3, argv);
  }

  std::filesystem::path target() const { return dir.path() / "bin" / "quintavo"; }
  std::filesystem::path started_log() const { return dir.path() / "started.log"; }
  std::string package() const {
    // `$*` joins the arguments with spaces and `>>` appends, so one start with "--janela" and "a
    // b" gives exactly one line, "--janela a b", and a second start would add another. The 3000
    // filler bytes sit in a shell comment and make the body long enough to be split in transit.
    return "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + started_log().string() + "'\n# " + std::string(3000, 'x') + "\n";
  }
  std::string package_url() const { return fake.origin() + "/releases/quintavo-9.0.0"; }
  // The package signed by our key with a trusted comment naming `version`.
  std::string signed_as(const std::string& version, bool legacy = false) const {
    return ours.signature_base64(package(), legacy, "timestamp:1765000000\tfile:quintavo-" + version + "\tversion:" + version);
  }

  // Settings for a running 1.1.81 whose feed and packages both come from the provider.
  // `test_origin` is what lets the plain http package address through.
  Settings settings() {
    Settings s;
    s.feed_url = fake.origin() + "/updates/latest.json";
    s.test_origin = fake.origin();
    s.public_key = ours.public_key_base64();
    s.current_version = "1.1.81";
    s.target = target();
    s.check_time_limit = 5s;
    s.download_time_limit = 5s;
    // The result is read when the backup runs, so a test may set `backup_result` after its service
    // has been made.
    s.backup = [this] {
      ++backups;
      return backup_result;
    };
    s.exit = [this] { ++exits; };
    return s;
  }

  // The service on a bare application handle.
  AppHandle& app_with(Settings s) {
    // Held in the fixture, so the service lives as long as the test. Tests that need a new service
    // per case install it on a handle of their own instead of installing again on `app`.
    service = make_updater_service(std::move(s));
    service->install(app);
    return app;
  }

  // Nothing written, nothing started, no exit.
  void expect_untouched() {
    // Compared inside EXPECT_TRUE so that a failure prints the short message and not the whole of
    // both programs.
    EXPECT_TRUE(read_file(target()) == old_program) << "the program was replaced";
    // Absence cannot be polled for: the pause gives a program started by mistake, or a late exit,
    // time to leave its trace before the checks.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(std::filesystem::exists(started_log()));
    EXPECT_EQ(exits.load(), 0);
    // Also catches a partly written or temporary file beside the executable.
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "bin"))
      EXPECT_EQ(e.path().filename(), "quintavo") << "left behind: " << e.path();
  }

  // Order matters: `ours` is built from `dir`, so `dir` comes first. Members go in reverse order,
  // so the service and the handle are destroyed before the counters and the provider they use.
  TempDir dir;
  FakeProvider fake;
  MinisignKeys ours{dir.path(), "ours"};
  const std::string old_program = "#!/bin/sh\necho versão antiga\n";
  // A plain int is enough: the backup runs before the call is answered, and waiting for the answer
  // in `call` orders that write before the test reads it. The exit comes after the answer, hence
  // the atomic.
  int backups = 0;
  std::atomic<int> exits{0};  // counted on the worker that answered
  Status backup_result;
  AppHandle app;
  std::shared_ptr<Service> service;
};

// Bytes reported by the Progress events. Tests compare this sum with the package size, since how
// many chunks the bytes arrive in depends on the network reads.
std::uint64_t received(const std::vector<Json>& events) {
  std::uint64_t total = 0;
  for (const auto& e : events)
    if (e["event"] == "Progress") total += e["data"]["chunkLength"].get<std::uint64_t>();
  return total;
}

TEST_F(Updater, AcceptedUpdateBacksUpReplacesStartsTheNewProgramAndExits) {
  // minisign has two signature forms: "Ed" signs the file itself, "ED" its BLAKE2b hash. Both must
  // be accepted.
  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "Ed" : "ED");
    // The round before left the package in place and a line in the log; both go, or the second
    // round would pass or fail on the first one's results.
    write_file(target(), old_program);
    std::filesystem::remove(started_log());
    backups = 0;
    exits = 0;
    AppHandle fresh;
    auto svc = make_updater_service(settings());
    svc->install(fresh);
    fake.push(FakeAnswer::json(200, feed_json("9.0.0", package_url(), signed_as("9.0.0", legacy))));
    auto checked = call(fresh, "shell:updater.check");
    ASSERT_TRUE(checked.outcome.is_ok()) << checked.outcome.error();
    EXPECT_EQ(checked.outcome.value(), (Json{{"version", "9.0.0"}, {"body", "Correções no caixa"}}));

    FakeAnswer pkg;
    pkg.body = package();
    // Only the package is queued: the install takes the release the check just found and does not
    // read the feed again. The stall in the middle makes the body arrive in pieces.
    fake.push(pkg.stalled_after(1000, 50ms));
    auto installed = call(fresh, "shell:updater.downloadAndInstall", {{"version", "9.0.0"}});
    ASSERT_TRUE(installed.outcome.is_ok()) << installed.outcome.error();
    EXPECT_TRUE(installed.outcome.value().is_null());

    const auto& ev = installed.events;
    // Started, at least one Progress and Finished; fewer would make the look at both ends
    // meaningless.
    ASSERT_GE(ev.size(), 3u);
    EXPECT_EQ(ev.front(), (Json{{"event", "Started"}, {"data", {{"contentLength", package().size()}}}}));
    EXPECT_EQ(ev.back(), (Json{{"event", "Finished"}}));
    EXPECT_EQ(received(ev), package().size());
    EXPECT_EQ(backups, 1);
    // The program leaves right after it answers, on the thread that answered.
    for (int i = 0; i < 100 && exits.load() == 0; ++i) std::this_thread::sleep_for(50ms);
    // Exactly one, after a poll of at most 100 × 50 ms = 5 s.
    EXPECT_EQ(exits.load(), 1);
    EXPECT_TRUE(read_file(target()) == package()) << "the package is not in place";
    struct stat st {};
    ASSERT_EQ(::stat(target().c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries. Without the execute bits the
    // new program could not be started.
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    // The package ran once, with the kept arguments.
    for (int i = 0; i < 100 && read_file(started_log()).empty(); ++i) std::this_thread::sleep_for(50ms);
    // The log already has a line; the extra wait lets a second start, if there were one, add its
    // own and break the comparison.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(read_file(started_log()), "--janela a b\n");

    auto requests = fake.requests();
    // Requests pile up over both rounds, so they are counted from the end. The check also keeps
    // `size() - 2` from wrapping round below zero.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[requests.size() - 2].path, "/updates/latest.json");
    EXPECT_EQ(requests[requests.size() - 2].header("Accept"), "application/json");
    EXPECT_EQ(requests.back().path, "/releases/quintavo-9.0.0");
  }
}

// A chunked response has no Content-Length, so the length is null while the Progress events still
// add up to the full package. Finished arrives although the call fails: it marks the end of the
// download, not of the installation.
TEST_F(Updater, StartedCarriesNoLengthWhenTheServerSendsNone) {
  auto& a = app_with(settings());
  backup_result = Status::failure("parado aqui");  // the download is what this test looks at
  fake.push(FakeAnswer::json(200, feed_json("9.0.0", package_url(), signed_as("9.0.0"))));
  FakeAnswer pkg;
  pkg.body = package();
  fake.push(pkg.chunked(500));
  auto installed = call(a, "shell:updater.downloadAndInstall");
  EXPECT_FALSE(installed.outcome.is_ok());
  ASSERT_FALSE(installed.events.empty());
  EXPECT_EQ(installed.events.front(), (Json{{"event", "Started"}, {"data", {{"contentLength", nullptr}}}}));
  EXPECT_EQ(received(installed.events), package().size());
  EXPECT_EQ(installed.events.back(), (Json{{"event", "Finished"}}));
}

// Each case departs from an acceptable update in one respect and expects one exact message, which
// shows which step refused it. Afterwards the old program must be alone in its folder, with
// nothing started.
TEST_F(Updater, RefusalsLeaveTheProgramAsItWas) {
  MinisignKeys foreign{dir.path(), "foreign"};
  // The second line of a minisign public key is 56 Base64 characters, 42 bytes: 2 for the
  // algorithm, 8 for the key id, 32 for the key. The id is therefore the 8 bytes from offset 2.
  const std::string our_id = unbase64(ours.public_key_file().substr(ours.public_key_file().find('\n') + 1, 56)).substr(2, 8);
  // Puts our key id into a signature made by the other key. With the id matching, only the check
  // of the signature itself can refuse it. `end` stops before the line break, so the rest of the
  // file is kept as it was.
  auto foreign_with_our_id = [&] {
    std::string file = foreign.signature_file(package());
    auto start = file.find('\n') + 1;
    auto end = file.find('\n', start);
    std::string bytes = unbase64(file.substr(start, end - start));
    bytes.replace(2, 8, our_id);
    return base64(file.substr(0, start) + base64(bytes) + file.substr(end));
  };
  auto edited_comment = [&] {
    std::string file = ours.signature_file(package());
    // The leading line break in the search matters: the first line starts with "untrusted comment:
    // ", which contains the same words. Adding one character leaves the package's signature valid
    // and breaks only the one that covers the comment.
    auto at = file.find("\ntrusted comment: ") + std::string("\ntrusted comment: ").size();
    file.insert(at, "x");
    return base64(file);
  };
  std::string flipped = package();
  // One bit changes and the length does not, so neither the size limit nor the announced length
  // can be what refuses it.
  flipped[20] ^= 0x01;
  // 70 KiB is 71680 bytes, over the 65536 the oversized cases allow.
  std::string big(70 * 1024, 'z');

  // `version`, `url` and `signature` go into the feed, `served` is the body of the package answer,
  // and `adjust` may be empty. `backups` is how many times the backup must have run by the time of
  // the refusal.
  struct Case {
    std::string name;
    std::string version;
    std::string url;
    std::string signature;
    std::string served;
    bool chunked;
    std::function<void(Settings&)> adjust;
    std::string message;  // the answer of downloadAndInstall
    int backups;
  };
  const std::string sig = signed_as("9.0.0");
  // The messages also fix the order of the steps. `sig` does not fit the oversized body, yet the
  // size is what gets reported, so the limit comes before the signature. The older version is
  // turned down on its number with its signature unread, and the backup runs only in the case
  // where everything before it passed.
  const std::vector<Case> cases = {
      {"a foreign key carrying our key id", "9.0.0", package_url(), foreign_with_our_id(), package(), false, nullptr,
       "Pacote de atualização recusado: a assinatura não confere", 0},
      {"a flipped byte", "9.0.0", package_url(), sig, flipped, false, nullptr,
       "Pacote de atualização recusado: a assinatura não confere", 0},
      {"an edited trusted comment", "9.0.0", package_url(), edited_comment(), package(), false, nullptr,
       "Pacote de atualização recusado: o comentário confiável foi alterado", 0},
      {"an empty signature", "9.0.0", package_url(), "", package(), false, nullptr,
       "Pacote de atualização recusado: assinatura malformada", 0},
      {"an older version", "1.1.80", package_url(), sig, package(), false, nullptr, "Nenhuma atualização disponível", 0},
      {"the same version", "1.1.81", package_url(), sig, package(), false, nullptr, "Nenhuma atualização disponível", 0},
      {"an oversized package", "9.0.0", package_url(), sig, big, false, [](Settings& s) { s.max_package_bytes = 64 * 1024; },
       "O pacote de atualização passa do limite de 65536 bytes", 0},
      {"an oversized package without a length", "9.0.0", package_url(), sig, big, true,
       [](Settings& s) { s.max_package_bytes = 64 * 1024; }, "O pacote de atualização passa do limite de 65536 bytes", 0},
      {"an http package URL", "9.0.0", package_url(), sig, package(), false, [](Settings& s) { s.test_origin.reset(); },
       "Endereço do pacote de atualização recusado (é exigido https)", 0},
      {"a package on another origin", "9.0.0", quintavo::testing::closed_port_origin() + "/p", sig, package(), false,
       nullptr, "Endereço do pacote de atualização recusado (é exigido https)", 0},
      {"a failed backup", "9.0.0", package_url(), sig, package(), false, nullptr,
       "Não foi possível fazer a cópia de segurança antes de atualizar: Disco cheio ao gravar backup", 1},
      {"a package answering 404", "9.0.0", package_url(), sig, "", false, nullptr,
       "Não foi possível baixar a atualização: 404 Not Found", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    backups = 0;
    exits = 0;
    backup_result = c.name == "a failed backup" ? Status::failure("Disco cheio ao gravar backup") : Status();
    Settings s = settings();
    if (c.adjust) c.adjust(s);
    AppHandle fresh;
    auto svc = make_updater_service(s);
    svc->install(fresh);
    fake.push(FakeAnswer::json(200, feed_json(c.version, c.url, c.signature)));
    // `rfind(text, 0) != 0` means "does not start with". Those two messages come before any
    // download, so no package is queued for them; one left over would be in the way of the next
    // case.
    const bool fetched = c.message.rfind("Nenhuma", 0) != 0 && c.message.rfind("Endereço", 0) != 0;
    if (!fetched) {
    } else if (c.name == "a package answering 404") {
      fake.push(FakeAnswer::json(404, "{}"));
    } else {
      FakeAnswer pkg;
      pkg.body = c.served;
      // Without a length the limit can only be noticed while receiving: 16 chunks of 4096 make
      // exactly 65536 bytes, and the 17th goes over.
      fake.push(c.chunked ? pkg.chunked(4096) : pkg);
    }
    auto installed = call(fresh, "shell:updater.downloadAndInstall");
    EXPECT_FALSE(installed.outcome.is_ok());
    EXPECT_EQ(installed.outcome.error(), c.message);
    EXPECT_EQ(backups, c.backups);
    expect_untouched();
  }
}

// A feed that cannot be fetched or understood is an error with a text for the user, while a
// well-formed feed with nothing newer answers null.
TEST_F(Updater, FeedErrors) {
  struct Case {
    const char* name;
    FakeAnswer feed;
    const char* message;
  };
  // The version is newer than the running one, so the search for this platform's package is
  // reached and is what fails.
  Json no_platform = {{"version", "9.0.0"}, {"notes", ""}, {"platforms", {{"windows-x86_64", {{"url", "https://x"}, {"signature", "y"}}}}}};
  // "nove" is valid JSON but no version. The repeated key is refused outright, so it does not
  // matter which of the two values a lenient parser would have kept.
  const Case cases[] = {
      {"a missing platform entry", FakeAnswer::json(200, no_platform.dump()),
       "A versão 9.0.0 não tem pacote para este sistema (linux-x86_64)"},
      {"a 404", FakeAnswer::json(404, "{}"), "O serviço de atualizações respondeu 404 Not Found"},
      {"not JSON", FakeAnswer::json(200, "<html>"), "Descrição da atualização inválida"},
      {"not a version", FakeAnswer::json(200, R"({"version":"nove"})"), "Descrição da atualização inválida"},
      {"a key twice", FakeAnswer::json(200, R"({"version":"9.0.0","version":"1.0.0"})"), "Descrição da atualização inválida"},
  };
  auto& a = app_with(settings());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake.push(c.feed);
    auto checked = call(a, "shell:updater.check");
    EXPECT_FALSE(checked.outcome.is_ok());
    EXPECT_EQ(checked.outcome.error(), c.message);
  }
  Settings closed = settings();
  // Nothing listens there, so the connection itself fails and no HTTP status exists to report.
  // `check` is called directly, without the bridge.
  closed.feed_url = quintavo::testing::closed_port_origin() + "/updates/latest.json";
  auto result = check(closed);
  ASSERT_FALSE(result.is_ok());
  EXPECT_EQ(result.message(), "Sem conexão com o serviço de atualizações");
  // A version that is not newer is no update, and no error.
  fake.push(FakeAnswer::json(200, R"({"version":"1.1.81"})"));
  // This feed has no `platforms` at all: the version is compared first, so a missing package for a
  // release that is not newer is no error.
  auto same = call(a, "shell:updater.check");
  ASSERT_TRUE(same.outcome.is_ok()) << same.outcome.error();
  EXPECT_TRUE(same.outcome.value().is_null());
}

// The download and its checks succeed and the backup is made; only the writing fails, and then the
// program must neither exit nor start anything.
TEST_F(Updater, UnwritableFolderFailsTheInstall) {
  write_file(dir.path() / "not-a-folder", "x");
  Settings s = settings();
  // The parent is a regular file, so creating anything under it fails for root too, whom read-only
  // permissions would not stop.
  s.target = dir.path() / "not-a-folder" / "quintavo";
  AppHandle fresh;
  auto svc = make_updater_service(s);
  svc->install(fresh);
  fake.push(FakeAnswer::json(200, feed_json("9.0.0", package_url(), signed_as("9.0.0"))));
  FakeAnswer pkg;
  pkg.body = package();
  fake.push(pkg);
  auto installed = call(fresh, "shell:updater.downloadAndInstall");
  EXPECT_FALSE(installed.outcome.is_ok());
  // Only the beginning is compared, because the rest gives the reason for the failure.
  EXPECT_EQ(installed.outcome.error().rfind("Não foi possível instalar a atualização: ", 0), 0u) << installed.outcome.error();
  EXPECT_EQ(backups, 1);
  EXPECT_EQ(exits.load(), 0);
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(std::filesystem::exists(started_log()));
}

// The version installed is the one the signature vouches for: an older
// signed package listed in the feed as newer, or a comment that names no
// version, one that is not the offered one, or a pre-release, is refused
// before anything is backed up or written. The accepted ones stop at the backup.
TEST_F(Updater, ThePackageIsTheVersionItsSignedCommentNames) {
  // Getting as far as the backup is the sign of acceptance: its failure text can appear only after
  // the signature and the version have passed.
  const std::string stopped = "Não foi possível fazer a cópia de segurança antes de atualizar: parado aqui";
  const std::string refused(kVersionMismatchText);
  struct Case {
    const char* name;
    std::string feed_version;
    std::string trusted;
    std::string message;
  } cases[] = {
      {"the form minisign writes, with the version", "9.0.0", "timestamp:1765000000\tfile:quintavo\tversion:9.0.0", stopped},
      {"the version first, spaces between", "9.0.0", "version:9.0.0 timestamp:1765000000 file:quintavo", stopped},
      {"build metadata on both", "9.0.0+b.7", "file:q version:9.0.0+b.7", stopped},
      {"an older signed package listed as newer", "1.1.99", "timestamp:1 file:quintavo version:1.1.80", refused},
      {"the running version signed, listed as newer", "1.1.99", "timestamp:1 file:quintavo version:1.1.81", refused},
      {"no version in the comment", "9.0.0", "timestamp:1 file:quintavo", refused},
      {"an empty version", "9.0.0", "timestamp:1 version:", refused},
      {"two versions", "9.0.0", "version:9.0.0 version:1.1.80", refused},
      {"another newer version than the offered one", "9.0.0", "timestamp:1 version:9.0.1", refused},
      {"a signed pre-release", "9.0.0", "timestamp:1 version:9.0.0-rc.1", refused},
      {"not a version", "9.0.0", "timestamp:1 version:v9.0.0", refused},
      {"the key only inside another field", "9.0.0", "file:version:9.0.0", refused},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    backups = 0;
    // The backup fails in every case, so the accepted ones also end before the executable is
    // touched and the same final check fits them all.
    backup_result = Status::failure("parado aqui");
    AppHandle fresh;
    auto svc = make_updater_service(settings());
    svc->install(fresh);
    // The comment is truly signed with our key, whatever it says. A refusal therefore comes from
    // the version it names: 1.1.80 under an offered 1.1.99 is a valid signature on the wrong
    // release.
    fake.push(FakeAnswer::json(200, feed_json(c.feed_version, package_url(), ours.signature_base64(package(), false, c.trusted))));
    FakeAnswer pkg;
    pkg.body = package();
    fake.push(pkg);
    auto installed = call(fresh, "shell:updater.downloadAndInstall");
    EXPECT_FALSE(installed.outcome.is_ok());
    EXPECT_EQ(installed.outcome.error(), c.message);
    EXPECT_EQ(backups, c.message == stopped ? 1 : 0);
    expect_untouched();
  }
}

// A pre-release is never offered, by a check or by an install asked for it.
TEST_F(Updater, APreReleaseIsNeverOffered) {
  // All three rank above the running 1.1.81, so they are held back for being pre-releases and not
  // for being old.
  for (const char* version : {"1.1.82-rc.1", "9.0.0-beta", "1.1.82-0"}) {
    SCOPED_TRACE(version);
    AppHandle fresh;
    auto svc = make_updater_service(settings());
    svc->install(fresh);
    fake.push(FakeAnswer::json(200, feed_json(version, package_url(), signed_as(version))));
    auto checked = call(fresh, "shell:updater.check");
    ASSERT_TRUE(checked.outcome.is_ok()) << checked.outcome.error();
    EXPECT_TRUE(checked.outcome.value().is_null());
    // The check found nothing to install, so the install reads the feed again and needs its own
    // answer. No package is queued, as none may be asked for.
    fake.push(FakeAnswer::json(200, feed_json(version, package_url(), signed_as(version))));
    auto installed = call(fresh, "shell:updater.downloadAndInstall", {{"version", version}});
    EXPECT_EQ(installed.outcome.error(), "Nenhuma atualização disponível");
    expect_untouched();
  }
  // A release with build metadata is no pre-release.
  fake.push(FakeAnswer::json(200, feed_json("1.1.82+b.3", package_url(), signed_as("1.1.82+b.3"))));
  auto release = check(settings());
  // Two layers to get through before the version can be read: the first check rules out a failure,
  // the second an offer of nothing.
  ASSERT_TRUE(release.is_ok()) << release.message();
  ASSERT_TRUE(release->has_value());
  EXPECT_EQ((*release)->version, "1.1.82+b.3");
}

// A field counts only when it starts with exactly "version:", in lower case. "file:version:1.1.82"
// is a `file` field, and two version fields give none even when they agree. A bare "version:"
// gives an empty text, not none; the install refuses it later because it is not the offered
// version.
TEST(UpdaterVersions, TheSignedCommentsVersionField) {
  struct Case {
    const char* comment;
    std::optional<std::string> version;
  } cases[] = {
      {"timestamp:1765000000\tfile:quintavo-1.1.82\tversion:1.1.82", "1.1.82"},
      {"version:1.1.82 timestamp:1", "1.1.82"},
      {"  version:1.1.82\t ", "1.1.82"},
      {"timestamp:1 file:quintavo", std::nullopt},
      {"", std::nullopt},
      {"version:1.1.82 version:1.1.82", std::nullopt},
      {"file:version:1.1.82", std::nullopt},
      {"Version:1.1.82", std::nullopt},
      {"version:", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(signed_version(c.comment), c.version) << c.comment;
}

TEST(UpdaterVersions, SemanticOrder) {
  struct Case {
    const char* a;
    const char* b;
    std::optional<int> order;
  };
  // Numbers compare as numbers: 1.10.0 is above 1.9.9 and rc.2 below rc.10. The three core numbers
  // decide first, so 1.1.82-beta is above 1.1.81, while with an equal core a pre-release is below
  // the release. A word outranks a number (alpha over 1), a longer list outranks its own beginning
  // (rc.1 over rc), and build metadata is ignored. A leading "v", a missing part, a leading zero
  // or an empty identifier gives none.
  const Case cases[] = {
      {"1.1.82", "1.1.81", 1},        {"1.1.81", "1.1.81", 0},       {"1.1.80", "1.1.81", -1},
      {"1.2.0", "1.1.81", 1},         {"1.10.0", "1.9.9", 1},        {"2.0.0", "1.99.99", 1},
      {"1.1.82-beta", "1.1.81", 1},   {"1.1.81-rc.1", "1.1.81", -1}, {"1.1.81-rc.2", "1.1.81-rc.10", -1},
      {"1.1.81-alpha", "1.1.81-1", 1}, {"1.1.81+build.5", "1.1.81", 0}, {"1.1.81-rc", "1.1.81-rc.1", -1},
      {"v1.2.0", "1.1.81", std::nullopt}, {"1.2", "1.1.81", std::nullopt}, {"01.2.0", "1.1.81", std::nullopt},
      {"1.2.0-", "1.1.81", std::nullopt}, {"1.2.0-01", "1.1.81", std::nullopt}, {"", "1.1.81", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(compare_versions(c.a, c.b), c.order) << c.a << " vs " << c.b;
  // Fixes the default limit at 268435456 bytes; the oversized cases above set a smaller one of
  // their own.
  EXPECT_EQ(kMaxPackageBytes, 256ull * 1024 * 1024);
}

}  // namespace
}  // namespace quintavo::shell::updater
