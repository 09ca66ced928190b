// The loopback transport of the real executable: who may call, what a call
// answers, and how the run ends or restarts.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <thread>

#include "main/testing/host_process.h"

namespace quintavo {
namespace {

using testing::HostProcess;
using testing::TempDir;

// Takes pairs in a list so that one name can be given twice: httplib::Headers is a multimap, and
// emplace keeps both entries. The cases with two Host or two Origin headers depend on that.
httplib::Headers headers(std::initializer_list<std::pair<const char*, std::string>> list) {
  httplib::Headers h;
  for (auto& [k, v] : list) h.emplace(k, v);
  return h;
}

// Escapes every byte, even those that need no escaping, so the result shares no plain run of text
// with the input: "a" (0x61) becomes "%61". The unsigned char keeps c >> 4 between 0 and 15 for
// bytes above 0x7F, which the digit lookup needs.
std::string percent_encoded(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    out += '%';
    out += "0123456789ABCDEF"[c >> 4];
    out += "0123456789ABCDEF"[c & 15];
  }
  return out;
}

// Each refused case spoils one thing in a call that would otherwise pass, so a 403 can be put down
// to that one thing. The two cases that expect 200 are the controls: they show that the same body
// and token do get through.
TEST(Loopback, RefusesCallsThatAreNotTheRunsOwn) {
  TempDir dir;
  HostProcess host(dir.path());
  const std::string body = R"({"cmd":"shell:app.version","args":{}})";
  // The Host value that belongs to this run. The cases with two headers repeat it unchanged, so
  // they are refused for the repetition and not for a wrong value.
  const std::string own_host = "127.0.0.1:" + std::to_string(host.port());
  struct Case {
    const char* label;
    httplib::Headers headers;
    int status;
  } cases[] = {
      {"no token", headers({}), 403},
      {"wrong token", headers({{"X-Quintavo-Token", std::string(host.token().size(), 'a')}}), 403},
      {"token prefix", headers({{"X-Quintavo-Token", host.token().substr(0, 10)}}), 403},
      {"foreign Origin", headers({{"X-Quintavo-Token", host.token()}, {"Origin", "http://evil.example"}}), 403},
      {"other port Origin",
       headers({{"X-Quintavo-Token", host.token()}, {"Origin", "http://127.0.0.1:1"}}), 403},
      {"foreign Host", headers({{"X-Quintavo-Token", host.token()}, {"Host", "evil.example:80"}}), 403},
      {"localhost Host",
       headers({{"X-Quintavo-Token", host.token()}, {"Host", "localhost:" + std::to_string(host.port())}}), 403},
      // Checked on the values as they came: nothing decoded, merged or dropped.
      {"two Host headers",
       headers({{"X-Quintavo-Token", host.token()}, {"Host", own_host}, {"Host", own_host}}), 403},
      {"two Origin headers",
       headers({{"X-Quintavo-Token", host.token()}, {"Origin", "http://" + own_host}, {"Origin", "http://" + own_host}}),
       403},
      {"empty Origin", headers({{"X-Quintavo-Token", host.token()}, {"Origin", ""}}), 403},
      {"percent-encoded Origin",
       headers({{"X-Quintavo-Token", host.token()}, {"Origin", "http%3A%2F%2F127.0.0.1:" + std::to_string(host.port())}}),
       403},
      {"percent-encoded Host",
       headers({{"X-Quintavo-Token", host.token()}, {"Host", "127.0.0.1%3A" + std::to_string(host.port())}}), 403},
      {"percent-encoded token", headers({{"X-Quintavo-Token", percent_encoded(host.token())}}), 403},
      {"own Origin", headers({{"X-Quintavo-Token", host.token()}, {"Origin", "http://" + own_host}}), 200},
      {"no Origin", headers({{"X-Quintavo-Token", host.token()}}), 200},
  };
  for (auto& c : cases) {
    httplib::Client client("127.0.0.1", host.port());
    auto res = client.Post("/ipc/invoke", c.headers, body, "application/json");
    // A false result means that no response arrived at all; stopping here keeps the lines below
    // from dereferencing it.
    ASSERT_TRUE(res) << c.label;
    EXPECT_EQ(res->status, c.status) << c.label;
    // With exceptions off, a body that is not JSON gives a discarded value. A refusal with such a
    // body then fails the comparison and prints the raw body.
    Json answer = Json::parse(res->body, nullptr, false);
    if (c.status == 200) {
      EXPECT_EQ(answer["value"], "1.1.81") << c.label;
    } else {
      // The whole object is compared, so a further member in the refusal would fail the test as
      // well.
      EXPECT_EQ(answer, Json({{"ok", false}, {"error", "Acesso negado pelo Quintavo"}})) << c.label << ": " << res->body;
    }
  }
  // Files need no token, but still the run's own Host.
  httplib::Client client("127.0.0.1", host.port());
  auto page = client.Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  auto foreign = client.Get("/", headers({{"Host", "evil.example"}}));
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->status, 403);
}

// Answers go out as they are, whatever encodings the client accepts: over
// loopback a compressed answer only costs time (minutes for a large one).
TEST(Loopback, AnswersAreSentUncompressed) {
  TempDir dir;
  HostProcess host(dir.path());
  for (const char* accepted : {"gzip, deflate, br", "br", "gzip"}) {
    httplib::Client client("127.0.0.1", host.port());
    auto res = client.Post("/ipc/invoke", headers({{"X-Quintavo-Token", host.token()}, {"Accept-Encoding", accepted}}),
                           R"({"cmd":"shell:app.name","args":{}})", "application/json");
    ASSERT_TRUE(res) << accepted;
    EXPECT_EQ(res->status, 200) << accepted;
    // The header is what counts here: httplib can decompress a body by itself, so a body that
    // parses does not show how it was sent.
    EXPECT_FALSE(res->has_header("Content-Encoding")) << accepted << ": " << res->get_header_value("Content-Encoding");
    EXPECT_EQ(Json::parse(res->body)["value"], "Quintavo") << accepted;
    auto page = client.Get("/", headers({{"Accept-Encoding", accepted}}));
    ASSERT_TRUE(page) << accepted;
    EXPECT_EQ(page->status, 200) << accepted;
    EXPECT_FALSE(page->has_header("Content-Encoding")) << accepted;
  }
}

// A command that fails is still answered with HTTP 200, and the failure travels in the body as ok
// false and a text. The other tests here expect 403 for a refused caller and 400 for an unsound
// body.
TEST(Loopback, AnswersValuesAndTextFailures) {
  TempDir dir;
  HostProcess host(dir.path());
  EXPECT_EQ(host.invoke("shell:app.name").value(), "Quintavo");
  auto unknown = host.invoke("AUTO_BACKUP");
  EXPECT_EQ(unknown.status, 200);
  EXPECT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "Comando não encontrado: AUTO_BACKUP");
  // This name gets a refusal text of its own, different from the answer to an unknown command
  // above.
  auto exit_op = host.invoke("shell:process.exit");
  EXPECT_EQ(exit_op.error(), "Operação não permitida: shell:process.exit");
  auto file_url = host.invoke("shell:opener.open", {{"url", "file:///etc/passwd"}});
  EXPECT_FALSE(file_url.ok());
}

// Every body goes out with the right token, so the 400 comes from the body alone: a repeated key,
// text after the object, no cmd, an array in place of an object, and nothing at all.
TEST(Loopback, RefusesBodiesThatAreNotOneSoundCall) {
  TempDir dir;
  HostProcess host(dir.path());
  auto token = headers({{"X-Quintavo-Token", host.token()}});
  for (const char* body : {R"({"cmd":"shell:app.version","args":{},"args":{}})",
                           R"({"cmd":"shell:app.version"} x)", R"({"args":{}})", R"(["shell:app.version"])", ""}) {
    httplib::Client client("127.0.0.1", host.port());
    auto res = client.Post("/ipc/invoke", token, body, "application/json");
    ASSERT_TRUE(res) << body;
    EXPECT_EQ(res->status, 400) << body;
    EXPECT_FALSE(Json::parse(res->body)["ok"].get<bool>()) << body;
  }
}

TEST(Loopback, OpenerAndDialogsFollowTheirFiles) {
  TempDir dir;
  auto log = dir.path() / "opened.txt";
  auto queue = dir.path() / "dialogs.json";
  // The temporary stream is flushed and closed at the end of this statement, so the queue is
  // complete on disk before the host starts.
  std::ofstream(queue) << R"(["/tmp/a.db", ["/tmp/b.csv", "/tmp/c.csv"], true, null])";
  HostProcess host(dir.path(), {{"QUINTAVO_OPENER_LOG", log.string()}, {"QUINTAVO_DIALOG_QUEUE", queue.string()}});
  ASSERT_TRUE(host.invoke("shell:opener.open", {{"url", "https://quintavo.com.br/ajuda"}}).ok());
  ASSERT_TRUE(host.invoke("shell:opener.open", {{"url", "mailto:loja@example.org"}}).ok());
  // A tel: address without a number is refused and must leave no line in the log, which the third
  // getline below confirms.
  EXPECT_FALSE(host.invoke("shell:opener.open", {{"url", "tel:"}}).ok());
  std::ifstream in(log);
  std::string a, b, rest;
  std::getline(in, a);
  std::getline(in, b);
  EXPECT_EQ(a, "https://quintavo.com.br/ajuda");
  EXPECT_EQ(b, "mailto:loja@example.org");
  EXPECT_FALSE(std::getline(in, rest));

  Json filters = {{"filters", Json::array({{{"name", "Banco"}, {"extensions", {"db"}}}})}};
  // Each dialog call takes the next entry of the queue: the single path, the array of two, true,
  // then null. The last call finds nothing left and gets null too, just as if the user had
  // cancelled.
  EXPECT_EQ(host.invoke("shell:dialog.open", filters).value(), "/tmp/a.db");
  EXPECT_EQ(host.invoke("shell:dialog.open", {{"multiple", true}}).value(), Json::array({"/tmp/b.csv", "/tmp/c.csv"}));
  EXPECT_EQ(host.invoke("shell:dialog.message", {{"message", "Confirma?"}}).value(), true);
  EXPECT_TRUE(host.invoke("shell:dialog.save").value().is_null());
  EXPECT_TRUE(host.invoke("shell:dialog.save").value().is_null());  // empty queue
}

TEST(Loopback, SigtermEndsTheRunWithExitZero) {
  TempDir dir;
  HostProcess host(dir.path());
  // An answered call shows that the host is up before the signal is sent.
  ASSERT_TRUE(host.invoke("shell:app.version").ok());
  EXPECT_EQ(host.terminate(), 0);
}

TEST(Loopback, RestartKeepsThePortAndTheToken) {
  TempDir dir;
  HostProcess host(dir.path());
  pid_t pid = host.pid();
  ASSERT_TRUE(host.invoke("shell:process.restart").ok());
  // The same process image is replaced in place; it answers again on the same address.
  testing::HostAnswer again;
  // Sleeps before each try, so the old image has time to go away, and gives up after 100 tries,
  // about ten seconds of waiting. The calls go through the same HostProcess, so an answer shows
  // that its port and token still hold.
  for (int i = 0; i < 100 && !again.ok(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    again = host.invoke("shell:app.version");
  }
  EXPECT_TRUE(again.ok());
  EXPECT_EQ(host.pid(), pid);
  EXPECT_EQ(host.terminate(), 0);
}

}  // namespace
}  // namespace quintavo
