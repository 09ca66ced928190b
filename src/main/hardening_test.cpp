// The real executable under hostile and demanding callers: malformed bodies
// and headers, slow clients, statements that would run forever, SIGTERM in
// the middle of one, and a file-size limit.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <chrono>
#include <thread>

#include "shell/file_error/file_error.h"
#include "shell/testing/peak_memory.h"
#include "main/testing/host_process.h"

namespace quintavo {
namespace {

using testing::HostAnswer;
using testing::HostProcess;
using testing::TempDir;
using namespace std::chrono_literals;

// A raw connection, for requests no well-behaved client would send.
class Raw {
 public:
  // `receive_buffer` > 0: a small receive buffer, so that the server must
  // wait for this client to read.
  explicit Raw(int port, int receive_buffer = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (receive_buffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receive_buffer, sizeof receive_buffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Raw() { ::close(fd_); }
  Raw(const Raw&) = delete;
  Raw& operator=(const Raw&) = delete;

  bool connected() const { return connected_; }
  bool send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Everything until the server closes or `limit` passes (or `most` bytes came).
  std::string read_all(std::chrono::milliseconds limit, std::size_t most = std::string::npos) {
    std::string out;
    auto end = std::chrono::steady_clock::now() + limit;
    while (out.size() < most) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left <= 0ms) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[4096];
      ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, most - out.size()), 0);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  bool closed() const { return closed_; }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
};

int status_of(const std::string& response) {
  if (!response.starts_with("HTTP/1.1 ")) return 0;
  return std::stoi(response.substr(9, 3));
}

std::string body_of(const std::string& response) {
  auto at = response.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : response.substr(at + 4);
}

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override { host = std::make_unique<HostProcess>(dir.path()); }
  std::string own_host() const { return "127.0.0.1:" + std::to_string(host->port()); }

  // One request with the given header lines (each ending in \r\n) and body.
  std::string request(const std::string& header_lines, const std::string& body, bool add_length = true) {
    Raw raw(host->port());
    EXPECT_TRUE(raw.connected());
    std::string head = "POST /ipc/invoke HTTP/1.1\r\n" + header_lines;
    if (add_length) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    raw.send(head + body);
    return raw.read_all(10s);
  }
  std::string own_headers() const {
    return "Host: " + own_host() + "\r\nX-Quintavo-Token: " + host->token() + "\r\n";
  }
  // A large call, sent while its answer is read (the host may answer before
  // it has read the whole body).
  std::string post_while_reading(const std::string& body) {
    Raw raw(host->port());
    std::thread sender([&] {
      raw.send("POST /ipc/invoke HTTP/1.1\r\n" + own_headers() + "Content-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body);
    });
    std::string response = raw.read_all(60s);
    sender.join();
    return response;
  }

  TempDir dir;
  std::unique_ptr<HostProcess> host;
};

const std::string kVersionCall = R"({"cmd":"shell:app.version","args":{}})";

TEST_F(Hostile, HostOriginAndTokenMustEachComeOnce) {
  const std::string token = "X-Quintavo-Token: " + host->token() + "\r\n";
  const std::string own = "Host: " + own_host() + "\r\n";
  const std::string origin = "Origin: http://" + own_host() + "\r\n";
  struct Case {
    const char* what;
    std::string headers;
    int status;
  };
  const Case cases[] = {
      {"the run's own headers", own + token, 200},
      {"its own Origin", own + token + origin, 200},
      {"two Host headers", own + own + token, 403},
      {"a second, foreign Host", own + "Host: evil.example\r\n" + token, 403},
      {"two Origin headers", own + token + origin + origin, 403},
      {"two tokens", own + token + token, 403},
      {"no Host", token, 403},
      {"an Origin line with no value", own + token + "Origin:\r\n", 403},
      {"an Origin of blanks", own + token + "Origin: \t \r\n", 403},
      {"a header line ending in a bare LF", own + token + "X-Other: 1\n", 403},
      {"an Origin folded onto a second line", own + token + "Origin: http://\r\n " + own_host() + "\r\n", 403},
      {"a NUL byte in a header", own + token + "X-Other: a" + std::string(1, '\0') + "b\r\n", 403},
  };
  for (const auto& c : cases) {
    std::string response = request(c.headers, kVersionCall);
    EXPECT_EQ(status_of(response), c.status) << c.what << "\n" << response;
    EXPECT_EQ(Json::parse(body_of(response), nullptr, false)["ok"], c.status == 200) << c.what;
  }
}

TEST_F(Hostile, MalformedBodiesAreRefusedWithAJsonError) {
  auto nested = [](int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
      open += i % 2 ? "{\"k\":" : "[";
      close += i % 2 ? "}" : "]";
    }
    return R"({"cmd":"shell:app.version","args":{"x":)" + open + "0" + std::string(close.rbegin(), close.rend()) + "}}";
  };
  // A call whose arguments hold a list of `n` zeros: n + 4 values in all.
  auto zeros = [](std::size_t n) {
    std::string list;
    list.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) list += i ? ",0" : "0";
    return R"({"cmd":"shell:app.version","args":{"x":[)" + list + "]}}";
  };
  struct Case {
    const char* what;
    std::string body;
    int status;
    const char* error = nullptr;  // the whole text, where it is fixed
  };
  const Case cases[] = {
      {"62 levels inside the call (64 in all)", nested(62), 200},
      {"63 levels inside the call (65 in all)", nested(63), 400, "Chamada inválida: mais de 64 níveis aninhados"},
      {"a hundred thousand levels", nested(100000), 400},
      {"1e309", R"({"cmd":"shell:app.version","args":{"x":1e309}})", 400, "Chamada inválida: número fora do alcance"},
      {"-1e309", R"({"cmd":"shell:app.version","args":{"x":-1e309}})", 400},
      {"a huge integer", R"({"cmd":"shell:app.version","args":{"x":)" + std::string(400, '9') + "}}", 400},
      {"blanks after the call", kVersionCall + " \r\n\t ", 200},
      {"a NUL after the call", kVersionCall + std::string(1, '\0'), 400, "Chamada inválida: byte nulo no texto"},
      {"a NUL and garbage after the call", kVersionCall + std::string("\0garbage", 8), 400,
       "Chamada inválida: byte nulo no texto"},
      {"garbage after the call", kVersionCall + " x", 400},
      {"a second call after the call", kVersionCall + kVersionCall, 400},
      {"a key given twice in the arguments", R"({"cmd":"shell:app.version","args":{"db":"a","db":"b"}})", 400,
       "Chamada inválida: campo repetido: db"},
      {"a key given twice in the call", R"({"cmd":"shell:app.version","cmd":"shell:app.name"})", 400,
       "Chamada inválida: campo repetido: cmd"},
      {"a million values", zeros(999996), 200},
      {"one value more", zeros(999997), 400, "Chamada inválida: mais de 1000000 valores"},
  };
  for (const auto& c : cases) {
    std::string response = request(own_headers() + "Content-Type: application/json\r\n", c.body);
    ASSERT_EQ(status_of(response), c.status) << c.what << "\n" << response.substr(0, 300);
    Json body = Json::parse(body_of(response), nullptr, false);
    ASSERT_TRUE(body.is_object()) << c.what;
    EXPECT_EQ(body["ok"], c.status == 200) << c.what;
    if (c.status != 200) {
      ASSERT_TRUE(body["error"].is_string()) << c.what;
      if (c.error) {
        EXPECT_EQ(body["error"], c.error) << c.what;
      }
    }
  }
  // The host lives on.
  EXPECT_EQ(host->invoke("shell:app.name").value(), "Quintavo");
}

TEST_F(Hostile, AnyContentTypeCarriesTheCall) {
  for (const char* type : {"", "text/plain", "application/x-www-form-urlencoded", "multipart/form-data; boundary=x",
                           "multipart/form-data", "application/octet-stream", "application/json; charset=utf-8"}) {
    std::string header = *type ? std::string("Content-Type: ") + type + "\r\n" : std::string();
    std::string response = request(own_headers() + header, kVersionCall);
    ASSERT_EQ(status_of(response), 200) << type << "\n" << response;
    EXPECT_EQ(Json::parse(body_of(response), nullptr, false)["ok"], true) << type;
  }
}

TEST_F(Hostile, BodiesOver64MiBAre413WithAJsonError) {
  std::string call = R"({"cmd":"shell:app.version","args":{"x":")";
  auto of_size = [&](std::size_t size) { return call + std::string(size - call.size() - 3, 'a') + "\"}}"; };
  struct Case {
    std::size_t size;
    int status;
  };
  const Case cases[] = {{64ull << 20, 200}, {(64ull << 20) + 1, 413}};
  for (const auto& c : cases) {
    std::string body = of_size(c.size);
    ASSERT_EQ(body.size(), c.size);
    std::string response = post_while_reading(body);
    ASSERT_EQ(status_of(response), c.status) << c.size << "\n" << response.substr(0, 300);
    Json answer = Json::parse(body_of(response), nullptr, false);
    ASSERT_TRUE(answer.is_object()) << response.substr(0, 300);
    EXPECT_EQ(answer["ok"], c.status == 200);
  }
  EXPECT_TRUE(host->invoke("shell:app.version").ok());
}

// Tiny values are refused by their count as they are read, before they
// become a tree many times the body's size.
TEST_F(Hostile, ABodyOfMillionsOfTinyValuesIsRefusedWithoutTakingMemory) {
  const std::string head = R"({"cmd":"shell:sql.execute","args":{"db":"sqlite:quintavo.db","query":"SELECT 1","values":[)";
  std::string body = head;
  body.reserve(60u << 20);
  while (body.size() + 4 < (60u << 20)) body += "0,";
  body += "0]}}";
  ASSERT_TRUE(testing::reset_peak_resident(host->pid()));
  auto before = testing::resident_bytes(host->pid());
  std::string response = post_while_reading(body);
  auto rise = testing::peak_resident_bytes(host->pid()) - before;
  ASSERT_EQ(status_of(response), 400) << response.substr(0, 300);
  EXPECT_EQ(Json::parse(body_of(response), nullptr, false),
            Json({{"ok", false}, {"error", "Chamada inválida: mais de 1000000 valores"}}));
  EXPECT_LT(rise, 4 * body.size()) << "the host's peak rose by " << (rise >> 20) << " MiB";
  EXPECT_TRUE(host->invoke("shell:app.version").ok());
}

TEST_F(Hostile, SlowClientsNeitherStallOthersNorHoldTheirConnection) {
  constexpr int kSlow = 300;
  std::vector<std::unique_ptr<Raw>> slow;
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back(std::make_unique<Raw>(host->port()));
    ASSERT_TRUE(slow.back()->connected());
    slow.back()->send("POST /ipc/invoke HTTP/1.1\r\n");
  }
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    for (int line = 0; !stop; ++line) {
      for (auto& r : slow) r->send("X-Slow-" + std::to_string(line) + ": 1\r\n");
      for (int i = 0; i < 10 && !stop; ++i) std::this_thread::sleep_for(100ms);
    }
  });
  std::this_thread::sleep_for(1500ms);
  // Another client's calls answer promptly meanwhile.
  std::chrono::steady_clock::duration worst{};
  for (int i = 0; i < 5; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    auto answer = host->invoke("shell:app.version");
    auto took = std::chrono::steady_clock::now() - t0;
    ASSERT_TRUE(answer.ok()) << i;
    worst = std::max(worst, took);
    std::this_thread::sleep_for(300ms);
  }
  EXPECT_LT(worst, 1s);
  // A head still incomplete 5 s after it began is cut off.
  std::this_thread::sleep_for(5s);
  stop = true;
  trickle.join();
  int closed = 0;
  for (auto& r : slow) {
    r->read_all(50ms);
    if (r->closed()) ++closed;
  }
  EXPECT_EQ(closed, kSlow);
  EXPECT_TRUE(host->invoke("shell:app.version").ok());
}

TEST_F(Hostile, AnIdleKeptAliveConnectionIsClosed) {
  Raw raw(host->port());
  raw.send("POST /ipc/invoke HTTP/1.1\r\n" + own_headers() + "Content-Length: " + std::to_string(kVersionCall.size()) +
           "\r\n\r\n" + kVersionCall);
  std::string first = raw.read_all(1s);
  EXPECT_EQ(status_of(first), 200);
  EXPECT_FALSE(raw.closed());
  raw.read_all(8s);
  EXPECT_TRUE(raw.closed());
}

// A select of `rows` rows of about 100 bytes each.
std::string rows_query(int rows) {
  return "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " + std::to_string(rows) +
         ") SELECT x, printf('%080d', x) AS pad FROM c";
}

// `shape`: more arguments of the select (its rows' shape).
std::string select_request(HostProcess& host, const std::string& query, bool keep_alive = false,
                           const Json& shape = Json::object()) {
  Json call = {{"cmd", "shell:sql.select"}, {"args", {{"db", "sqlite:quintavo.db"}, {"query", query}}}};
  call["args"].update(shape);
  std::string body = call.dump();
  return "POST /ipc/invoke HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(host.port()) +
         "\r\nX-Quintavo-Token: " + host.token() + "\r\nContent-Length: " + std::to_string(body.size()) +
         (keep_alive ? "" : "\r\nConnection: close") + "\r\n\r\n" + body;
}

// A select whose answer is about 20 MB.
std::string large_answer_request(HostProcess& host, bool keep_alive = false) {
  return select_request(host, rows_query(200000), keep_alive);
}

std::size_t declared_length(const std::string& response) {
  auto head = response.substr(0, response.find("\r\n\r\n"));
  auto at = head.find("Content-Length: ");
  return at == std::string::npos ? 0 : std::stoull(head.substr(at + 16));
}

// A reader that pauses in the middle of a large answer (busy parsing
// another one) for longer than a request's head and body may take still
// gets all of it: an answer waits for its reader.
TEST_F(Hostile, ALargeAnswerReadSlowlyArrivesWhole) {
  ASSERT_TRUE(host->invoke("shell:sql.load", {{"db", "sqlite:quintavo.db"}}).ok());
  Raw raw(host->port(), 64 * 1024);
  ASSERT_TRUE(raw.send(large_answer_request(*host)));
  std::string response = raw.read_all(60s, 1 << 20);
  ASSERT_EQ(status_of(response), 200) << response.substr(0, 300);
  std::this_thread::sleep_for(12s);
  for (int i = 0; i < 20 && !raw.closed(); ++i) {
    response += raw.read_all(20ms, 256 * 1024);  // then 256 KiB at a time, slowly
    std::this_thread::sleep_for(20ms);
  }
  response += raw.read_all(60s);
  ASSERT_TRUE(raw.closed());
  std::string body = body_of(response);
  ASSERT_GT(declared_length(response), 20'000'000u);
  ASSERT_EQ(body.size(), declared_length(response));
  Json answer = Json::parse(body, nullptr, false);
  ASSERT_TRUE(answer.is_object());
  EXPECT_EQ(answer["value"].size(), 200000u);
  EXPECT_EQ(answer["value"].back()["x"], 200000);
}

// The head of an answer read whole from `raw`, and the length it declares.
struct AnswerHead {
  std::string head;  // with the empty line
  std::string start;  // bytes of the body read with it
  std::size_t length = 0;
};

AnswerHead read_answer_head(Raw& raw) {
  AnswerHead a;
  std::string bytes;
  while (bytes.find("\r\n\r\n") == std::string::npos && !raw.closed()) bytes += raw.read_all(10s, 4096);
  auto end = bytes.find("\r\n\r\n");
  if (end == std::string::npos) return a;
  a.head = bytes.substr(0, end + 4);
  a.start = bytes.substr(end + 4);
  a.length = declared_length(a.head);
  return a;
}

// A kept-alive connection's idle time counts from when its client has taken
// the whole answer, not from its last write: a client still reading a large
// answer slowly long after that keeps its connection for the next call.
TEST_F(Hostile, AKeptAliveConnectionStaysOpenWhileItsAnswerIsReadSlowly) {
  ASSERT_TRUE(host->invoke("shell:sql.load", {{"db", "sqlite:quintavo.db"}}).ok());
  Raw raw(host->port(), 64 * 1024);
  ASSERT_TRUE(raw.send(large_answer_request(*host, true)));
  AnswerHead answer = read_answer_head(raw);
  ASSERT_EQ(status_of(answer.head), 200) << answer.head;
  ASSERT_GT(answer.length, 20'000'000u);
  std::string body = answer.start;
  // Slowly, until the rest fits in the two ends' buffers: every write has
  // returned, and the client still has half a megabyte to take.
  while (body.size() + 512 * 1024 < answer.length && !raw.closed()) {
    body += raw.read_all(100ms, 1 << 20);
    std::this_thread::sleep_for(5ms);
  }
  std::this_thread::sleep_for(7s);
  auto t0 = std::chrono::steady_clock::now();
  while (body.size() < answer.length && !raw.closed() && std::chrono::steady_clock::now() - t0 < 7s) {
    body += raw.read_all(100ms, 16 * 1024);  // then 16 KiB a tenth of a second: 3 s more
    std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(body.size(), answer.length);
  EXPECT_FALSE(raw.closed());
  // The same connection carries the next call.
  ASSERT_TRUE(raw.send("POST /ipc/invoke HTTP/1.1\r\n" + own_headers() + "Content-Length: " +
                       std::to_string(kVersionCall.size()) + "\r\n\r\n" + kVersionCall));
  std::string next = raw.read_all(5s, 1024);
  EXPECT_EQ(status_of(next), 200) << next;
  Json value = Json::parse(body, nullptr, false);
  ASSERT_TRUE(value.is_object());
  EXPECT_EQ(value["value"].size(), 200000u);
}

// An answer takes about its own size in the host: its text is written once,
// where it is sent from, and a dictionary's values are kept once beside it.
TEST_F(Hostile, ALargeAnswerTakesLessThanTwiceItsSizeInTheHost) {
  ASSERT_TRUE(host->invoke("shell:sql.load", {{"db", "sqlite:quintavo.db"}}).ok());
  struct Case {
    const char* what;
    std::string query;
    std::string start, end;  // of the body
    Json shape = Json::object();
  };
  // Two million distinct values of a hundred bytes: every one enters the dictionary.
  const std::string distinct =
      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000000) "
      "SELECT x, printf('%0100d', x) AS name FROM c";
  const Case cases[] = {
      {"a blob of 100 million bytes", "SELECT zeroblob(100000000) AS z", R"({"ok":true,"value":[{"z":[0,0,)", "0,0]}]}"},
      {"a million rows", rows_query(1000000), R"({"ok":true,"value":[{"x":1,"pad":")",
       "{\"x\":1000000,\"pad\":\"" + std::string(73, '0') + "1000000\"}]}"},
      {"a dictionary column of 200 MB", distinct, R"({"ok":true,"value":{"columns":["x","name"],"rows":[[1,0],[2,1],)",
       ",\"" + std::string(93, '0') + "2000000\"]}}}", {{"shape", "columns"}, {"dictionary", {"name"}}}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(testing::reset_peak_resident(host->pid()));
    auto before = testing::resident_bytes(host->pid());
    Raw raw(host->port());
    ASSERT_TRUE(raw.send(select_request(*host, c.query, false, c.shape)));
    AnswerHead answer = read_answer_head(raw);
    ASSERT_EQ(status_of(answer.head), 200) << c.what << "\n" << answer.head;
    // Taken and dropped as it comes, but its two ends.
    std::size_t received = answer.start.size();
    std::string start = answer.start, end;
    while (!raw.closed()) {
      std::string part = raw.read_all(30s, 1 << 20);
      if (part.empty()) break;
      received += part.size();
      if (start.size() < 64) start += part.substr(0, 64);
      end = (end + part).substr(std::max<std::size_t>(end.size() + part.size(), 128) - 128);
    }
    auto rise = testing::peak_resident_bytes(host->pid()) - before;
    EXPECT_EQ(received, answer.length) << c.what;
    EXPECT_TRUE(start.starts_with(c.start)) << c.what << ": " << start;
    EXPECT_TRUE(end.ends_with(c.end)) << c.what << ": " << end;
    EXPECT_LT(rise, 2 * answer.length) << c.what << ": the host's peak rose by " << (rise >> 20) << " MiB for "
                                       << (answer.length >> 20) << " MiB";
  }
}

// A reader that takes nothing at all is cut off after the write limit, and
// the others are served meanwhile.
TEST(HostileReader, AReaderThatTakesNothingIsCutOffAfterTheWriteLimit) {
  TempDir dir;
  HostProcess host(dir.path(), {{"QUINTAVO_TEST_LOOPBACK_WRITE_LIMIT_MS", "1500"}});
  ASSERT_TRUE(host.invoke("shell:sql.load", {{"db", "sqlite:quintavo.db"}}).ok());
  Raw raw(host.port(), 64 * 1024);
  ASSERT_TRUE(raw.send(large_answer_request(host)));
  std::string response = raw.read_all(60s, 64 * 1024);  // the answer has begun; nothing more is read
  ASSERT_EQ(status_of(response), 200);
  std::this_thread::sleep_for(1s);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_TRUE(host.invoke("shell:app.version").ok());
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);
  std::this_thread::sleep_for(5s);
  response += raw.read_all(20s);
  EXPECT_TRUE(raw.closed());
  EXPECT_EQ(status_of(response), 200);
  EXPECT_LT(body_of(response).size(), declared_length(response));
  EXPECT_TRUE(host.invoke("shell:app.version").ok());
}

const std::string kCrossJoin =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000000) "
    "SELECT COUNT(*) AS n FROM c a, c b";

// After an earlier statement a connection stands ready, and the runaway query
// runs on the transport's own thread: the stop must still come at once.
TEST(Lifecycle, SigtermOrSigintDuringALongCrossJoinExitsZeroAtOnceWithoutABackup) {
  struct Case {
    int signal;
    bool earlier_statement;
  };
  for (const Case& c : {Case{SIGTERM, false}, Case{SIGTERM, true}, Case{SIGINT, false}, Case{SIGINT, true}}) {
    SCOPED_TRACE(std::string(c.signal == SIGTERM ? "SIGTERM" : "SIGINT") +
                 (c.earlier_statement ? " after an earlier statement" : " with no earlier statement"));
    TempDir dir;
    HostProcess host(dir.path());
    ASSERT_TRUE(host.invoke("shell:sql.load", {{"db", "sqlite:quintavo.db"}}).ok());
    if (c.earlier_statement)
      ASSERT_TRUE(host.invoke("shell:sql.select", {{"db", "sqlite:quintavo.db"}, {"query", "SELECT COUNT(*) AS n FROM products"}}).ok());
    HostAnswer runaway;
    std::thread call([&] { runaway = host.invoke("shell:sql.select", {{"db", "sqlite:quintavo.db"}, {"query", kCrossJoin}}); });
    std::this_thread::sleep_for(500ms);
    auto t0 = std::chrono::steady_clock::now();
    int code = host.terminate(c.signal);
    auto took = std::chrono::steady_clock::now() - t0;
    call.join();
    EXPECT_EQ(code, 0);
    EXPECT_LT(took, 1s);
    EXPECT_FALSE(runaway.ok());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "backups")) << "a signal makes no backup";
  }
}

TEST(Lifecycle, AStatementPastTheTimeLimitAnswersAndTheNextCallRuns) {
  TempDir dir;
  HostProcess host(dir.path(), {{"QUINTAVO_TEST_SQL_STATEMENT_LIMIT_MS", "500"}});
  ASSERT_TRUE(host.invoke("shell:sql.load", {{"db", "sqlite:quintavo.db"}}).ok());
  auto t0 = std::chrono::steady_clock::now();
  auto slow = host.invoke("shell:sql.select", {{"db", "sqlite:quintavo.db"}, {"query", kCrossJoin}});
  auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_FALSE(slow.ok());
  EXPECT_EQ(slow.error(), "A consulta demorou demais e foi interrompida");
  EXPECT_GE(took, 500ms);
  EXPECT_LT(took, 5s);
  auto next = host.invoke("shell:sql.select", {{"db", "sqlite:quintavo.db"}, {"query", "SELECT COUNT(*) AS n FROM products"}});
  ASSERT_TRUE(next.ok()) << next.error();
  EXPECT_EQ(next.value(), Json::parse(R"([{"n":0}])"));
}

std::uint64_t virtual_bytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// Rows that do not fit in the memory the host may take fail their call; the
// host answers the next one. All calls go over one kept-alive connection, so
// the host starts no thread under the limit.
TEST(Lifecycle, AnAnswerBeyondTheMemoryLimitFailsTheCallNotTheProcess) {
  TempDir dir;
  HostProcess host(dir.path());
  Raw raw(host.port());
  auto call = [&](const Json& args) {
    std::string body = Json{{"cmd", "shell:sql.select"}, {"args", args}}.dump();
    raw.send("POST /ipc/invoke HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(host.port()) +
             "\r\nX-Quintavo-Token: " + host.token() + "\r\nContent-Length: " + std::to_string(body.size()) +
             "\r\n\r\n" + body);
    std::string response;
    std::size_t end = std::string::npos;
    while ((end = response.find("\r\n\r\n")) == std::string::npos && !raw.closed()) response += raw.read_all(30s, 1);
    std::size_t length = declared_length(response.substr(0, end + 4));
    std::string answer = response.substr(end + 4);
    while (answer.size() < length && !raw.closed()) answer += raw.read_all(30s, length - answer.size());
    return Json::parse(answer, nullptr, false);
  };
  const Json db = "sqlite:quintavo.db";
  ASSERT_TRUE(host.invoke("shell:sql.load", {{"db", db}}).ok());
  ASSERT_EQ(call({{"db", db}, {"query", "SELECT 1 AS one"}}), Json::parse(R"({"ok":true,"value":[{"one":1}]})"));
  // Room for the engine's blob of 150 MB, not for its 300 MB of text as well.
  rlimit limit{virtual_bytes(host.pid()) + (400ull << 20), RLIM_INFINITY};
  ASSERT_EQ(::prlimit(host.pid(), RLIMIT_AS, &limit, nullptr), 0);
  Json refused = call({{"db", db}, {"query", "SELECT zeroblob(150000000) AS z"}});
  EXPECT_EQ(refused, Json({{"ok", false}, {"error", "A resposta da consulta não cabe na memória disponível"}}));
  EXPECT_EQ(call({{"db", db}, {"query", "SELECT 2 AS two"}}), Json::parse(R"({"ok":true,"value":[{"two":2}]})"));
  limit.rlim_cur = RLIM_INFINITY;
  ASSERT_EQ(::prlimit(host.pid(), RLIMIT_AS, &limit, nullptr), 0);
  EXPECT_EQ(host.terminate(), 0);
}

TEST(Lifecycle, AFileSizeLimitFailsTheCallNotTheProcess) {
  TempDir dir;
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 1024 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::unique_ptr<HostProcess> host;
  try {
    host = std::make_unique<HostProcess>(dir.path());
  } catch (...) {
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_TRUE(host);
  auto dest = dir.path() / "grande.csv";
  auto answer = host->invoke("export_text_file", {{"dest", dest.string()}, {"contents", std::string(2 << 20, 'a')}});
  ASSERT_EQ(answer.status, 200);
  EXPECT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), shell::file_failure(EFBIG, dest).message());  // "Arquivo grande demais: {path}"
  EXPECT_FALSE(std::filesystem::exists(dest));
  EXPECT_TRUE(host->invoke("shell:app.version").ok());
  EXPECT_EQ(host->terminate(), 0);
}

TEST(Lifecycle, StaleTemporaryCopiesAreRemovedAtStartUpAndNothingElse) {
  TempDir dir;
  auto backups = dir.path() / "backups";
  std::filesystem::create_directories(backups);
  auto make = [](const std::filesystem::path& p, int age_hours) {
    std::ofstream(p) << "x";
    auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(age_hours);
    std::filesystem::last_write_time(p, when);
  };
  struct Case {
    std::filesystem::path path;
    int age_hours;
    bool removed;
  };
  const Case cases[] = {
      {dir.path() / ".quintavo.db.0123456789abcdef.tmp", 25, true},
      {dir.path() / ".quintavo.db.0123456789abcdef.tmp-journal", 25, true},
      {dir.path() / ".pix_integration.json.1234567890.tmp", 48, true},
      {backups / ".Quintavo-auto-1700000000000.db.a1b2c3d4e5f60718.tmp", 30, true},
      {dir.path() / ".quintavo.db.fedcba9876543210.tmp", 23, false},  // less than a day old
      {dir.path() / "quintavo.db.0123456789abcdef.tmp", 48, false},   // not hidden: not ours
      {dir.path() / ".notas.tmp", 48, false},
      {dir.path() / ".quintavo.db.abc.tmp", 48, false},              // too short to be a random part
      {dir.path() / "Quintavo-relatorio.csv", 48, false},
      {backups / "Quintavo-auto-1700000000000.db", 48, false},
  };
  for (const auto& c : cases) make(c.path, c.age_hours);
  {
    HostProcess host(dir.path());
    ASSERT_TRUE(host.invoke("shell:app.version").ok());
  }
  for (const auto& c : cases) EXPECT_EQ(!std::filesystem::exists(c.path), c.removed) << c.path;
}

}  // namespace
}  // namespace quintavo
