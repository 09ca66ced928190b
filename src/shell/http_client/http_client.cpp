/*
 * Sends HTTP requests through libcurl and turns each outcome into a Response. Client::create
 * prepares one reusable handle; send() checks the request, resets the handle, sets its options
 * again and blocks until the transfer ends, while on_header and on_body fill a Transfer on its
 * stack. A request refused locally, or one that got no final head, yields just an error text; once
 * a final head has come the response counts as answered, even if its body was cut short. The
 * remaining functions encode URL text, name status codes, run work on the blocking pool and read
 * test overrides from the environment.
 */
#include "shell/http_client/http_client.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <mutex>

#include "shell/answer.h"
#include "shell/runtime.h"
#include "shell/strict_json/strict_json.h"
#include "shell/text/hex.h"

namespace quintavo::shell::http {
namespace {

bool iequals(std::string_view a, std::string_view b) {
  // The size check comes first because std::equal would otherwise read past the end of a shorter
  // b. The unsigned casts matter because tolower is undefined for negative values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool is_token_char(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // Setting bit 0x20 folds capitals onto small letters: 'Q' (0x51) becomes 'q' (0x71). The
  // neighbours stay out: '@' becomes '`', just below 'a', and '[' becomes '{', just above 'z'.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool valid_header_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return is_token_char(c); });
}

// Refusing CR and LF keeps a value from starting a header line of its own. Tab is refused too,
// while bytes from 0x80 up pass. send() applies the same check to the URL.
bool valid_header_value(std::string_view value) {
  return std::none_of(value.begin(), value.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b < 0x20 || b == 0x7f;
  });
}

CURLcode global_init() {
  // The result is kept, so after a failed start each later create() reports the same code instead
  // of trying again.
  static CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);  // thread-safe through the static
  return code;
}

// State of one send(), reached by both callbacks through their user pointer. It must stay in place
// until curl_easy_perform returns.
struct Transfer {
  Response response;
  // Status of the head being read, possibly an interim one; response.status takes it only when a
  // final head ends.
  long head_status = 0;
  bool head_done = false;
  const ClientOptions* options = nullptr;
  bool head_reported = false;
  bool stopped_by_caller = false;
  // Counted apart from response.body, which stays empty when on_chunk takes the data.
  std::uint64_t received = 0;

  // Hands the final head to on_head once; false when the caller ends the transfer.
  bool report_head() {
    // Called before the first body bytes are handled, and again at the end of send() for responses
    // without a body. Once the head is reported, or without a callback, it answers true.
    if (head_reported || !options->on_head) return true;
    head_reported = true;
    if (options->on_head(response)) return true;
    stopped_by_caller = true;
    return false;
  }
};

// libcurl passes one header line per call, without a terminating null. A status line opens a head,
// an empty line closes it, and the lines between are its fields.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new head (an interim 1xx one may come first).
    t->response.headers.clear();
    auto space = line.find(' ');
    // In "HTTP/1.1 404 Not Found" the space is at 8, so the three characters from 9 give 404. A
    // line without a space gives 0, which does not count as final.
    t->head_status = space == std::string_view::npos ? 0 : std::atol(std::string(line.substr(space + 1, 3)).c_str());
  } else if (line.empty()) {
    // The empty line after a 100 head changes nothing here; the next status line clears that
    // head's fields.
    if (t->head_status >= 200) {
      t->head_done = true;
      t->response.status = t->head_status;
    }
  } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
    auto value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    // Repeated names are kept in order of arrival.
    t->response.headers.push_back({std::string(line.substr(0, colon)), std::string(value)});
  }
  // Any other count would make libcurl abort the transfer.
  return size * count;
}

// Returning fewer bytes than were given makes libcurl end the transfer with CURLE_WRITE_ERROR. The
// flags set before such a return tell send() the real cause.
size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const ClientOptions& options = *t->options;
  if (!options.read_body) return 0;  // ends the transfer: the head is all the caller wants
  const std::size_t n = size * count;
  if (!t->report_head()) return 0;
  // A body without a declared length has to be counted as it arrives. The chunk that crosses the
  // limit is dropped whole: with a limit of 100 and 90 received, 20 more bytes are refused and 90
  // stay, while 10 more would pass. Zero means no limit.
  if (options.max_body_bytes > 0 && t->received + n > options.max_body_bytes) {
    t->response.over_limit = true;
    return 0;
  }
  t->received += n;
  if (options.on_chunk) {
    if (!options.on_chunk(std::string_view(data, n))) {
      t->stopped_by_caller = true;
      return 0;
    }
  } else {
    t->response.body.append(data, n);
  }
  return n;
}

// Also used when the request went out but no final head came back, so its result is no proof that
// the server never saw the request.
Response not_sent(std::string why) {
  Response r;
  r.error = std::move(why);
  return r;
}

bool is_loopback_url(std::string_view url) { return url.starts_with("http://127.0.0.1:"); }

}  // namespace

Request& Request::bearer(std::string_view token) { return header("Authorization", "Bearer " + std::string(token)); }

// Appends without replacing, so a name given twice stays in the list twice. Names and values are
// checked later, in Client::send.
Request& Request::header(std::string name, std::string value) {
  headers.push_back({std::move(name), std::move(value)});
  return *this;
}

Request& Request::json(const Json& value) {
  body = write_request_json(value);
  return header("Content-Type", "application/json");
}

// Answers the first match, compared without case. Repeated fields such as Set-Cookie have to be
// read from headers directly.
std::optional<std::string> Response::header(std::string_view name) const {
  for (const auto& h : headers)
    if (iequals(h.name, name)) return h.value;
  return std::nullopt;
}

struct Client::Impl {
  CURL* curl = nullptr;
  ClientOptions options;
  ~Impl() {
    if (curl) curl_easy_cleanup(curl);
  }
};

// These members are defined after Impl because destroying the unique_ptr needs the complete type.
// A moved-from Client holds a null impl_, which send() would dereference, so it may only be
// assigned to or destroyed.
Client::Client(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Client::Client(Client&&) noexcept = default;
Client& Client::operator=(Client&&) noexcept = default;
Client::~Client() = default;

Result<Client> Client::create(const ClientOptions& options) {
  constexpr const char* kNotBuilt = "Não foi possível preparar a conexão";
  if (CURLcode code = global_init(); code != CURLE_OK) return Status::failure(kNotBuilt, curl_easy_strerror(code));
  // Zero passes, and libcurl takes it as no time limit.
  if (options.timeout.count() < 0) return Status::failure(kNotBuilt, "tempo limite inválido");
  auto impl = std::make_unique<Impl>();
  impl->curl = curl_easy_init();
  if (!impl->curl) return Status::failure(kNotBuilt, curl_easy_strerror(CURLE_FAILED_INIT));
  impl->options = options;
  return Client(std::move(impl));
}

Response Client::send(const Request& request) const {
  static constexpr std::array<std::string_view, 5> kMethods = {"GET", "POST", "PATCH", "PUT", "DELETE"};
  if (std::find(kMethods.begin(), kMethods.end(), request.method) == kMethods.end())
    return not_sent("método HTTP não suportado");
  if (!request.url.starts_with("https://") && !request.url.starts_with("http://"))
    return not_sent("endereço sem http:// ou https://");
  if (!valid_header_value(request.url)) return not_sent("endereço com caracteres de controle");

  curl_slist* list = nullptr;
  // Holds a reference to the pointer, not a copy, so each return path frees the list as it stands
  // after the last append.
  struct ListGuard {
    curl_slist*& l;
    ~ListGuard() { curl_slist_free_all(l); }
  } guard{list};
  bool has_content_type = false;
  for (const auto& h : request.headers) {
    if (!valid_header_name(h.name)) return not_sent("nome de cabeçalho inválido");
    if (!valid_header_value(h.value)) return not_sent("valor de cabeçalho com caracteres de controle: " + h.name);
    if (iequals(h.name, "Content-Type")) has_content_type = true;
    // "Name;" sends a header with an empty value; "Name:" would remove it.
    std::string line = h.value.empty() ? h.name + ";" : h.name + ": " + h.value;
    list = curl_slist_append(list, line.c_str());
    if (!list) return not_sent("sem memória para os cabeçalhos");
  }
  // Only the named headers: no form content type for a body, no 100-continue.
  if (!has_content_type) list = curl_slist_append(list, "Content-Type:");
  if (list) list = curl_slist_append(list, "Expect:");
  if (!list) return not_sent("sem memória para os cabeçalhos");

  // All sends on this Client share the handle, even though send() is const, so two threads must
  // not send on one Client at the same time.
  CURL* curl = impl_->curl;
  // Drops the previous request's method, body and limits but keeps open connections for reuse.
  curl_easy_reset(curl);
  const ClientOptions& options = impl_->options;
  Transfer transfer;
  transfer.options = &options;
  char error_buffer[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  // Without this libcurl may use signals for timeouts, which does not suit a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Followed redirects may lead only to https, so a redirect cannot move the request to plain
  // http. With none allowed, a 3xx response goes to the caller as it is.
  if (options.max_https_redirects > 0) {
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(options.max_https_redirects));
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  } else {
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  if (options.max_body_bytes > 0)
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
  // Covers the whole transfer, body included, not just the connection.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  if (is_loopback_url(request.url)) curl_easy_setopt(curl, CURLOPT_PROXY, "");

  static const char kEmpty[] = "";
  const char* body = request.body ? request.body->data() : kEmpty;
  auto body_size = static_cast<curl_off_t>(request.body ? request.body->size() : 0);
  if (request.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // The explicit size lets a body hold null bytes and declares zero bytes for a POST without
    // one. libcurl does not copy the fields, so request.body must last until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, body_size);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
  } else {
    // Only the method word changes for PATCH, PUT and DELETE; the body, if there is one, is sent
    // as for POST.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    if (request.body) {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, body_size);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
    }
  }

  CURLcode code = curl_easy_perform(curl);
  std::string why = error_buffer[0] ? std::string(error_buffer) : std::string(curl_easy_strerror(code));
  // The handle outlives this call, but the error buffer is on its stack and the guard frees the
  // list, so both pointers are withdrawn.
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  if (code == CURLE_FILESIZE_EXCEEDED && transfer.head_status >= 200) {
    // The declared length was over the cap: refused before the head's end.
    transfer.response.status = transfer.head_status;
    transfer.response.over_limit = true;
    transfer.head_done = true;
  }
  if (!transfer.head_done) return not_sent(code == CURLE_OK ? "resposta sem cabeçalho HTTP" : why);
  // A response without a body never reaches on_body, so its head is reported here. A refusal is
  // given the code that a stop in mid-body produces, which leaves body_complete false.
  if (code == CURLE_OK && !transfer.report_head()) code = CURLE_WRITE_ERROR;
  Response response = std::move(transfer.response);
  response.answered = true;
  response.body_complete = code == CURLE_OK;
  // The two flags are tested before the code because libcurl would describe either stop as a mere
  // write failure.
  if (response.over_limit) {
    response.error = "resposta maior que o limite de " + std::to_string(options.max_body_bytes) + " bytes";
  } else if (transfer.stopped_by_caller) {
    response.error = "transferência interrompida";
  } else if (code != CURLE_OK) {
    response.error = why;
  }
  return response;
}

std::string status_text(long code) {
  static constexpr std::pair<long, std::string_view> kPhrases[] = {
      {100, "Continue"},
      {101, "Switching Protocols"},
      {102, "Processing"},
      {103, "Early Hints"},
      {200, "OK"},
      {201, "Created"},
      {202, "Accepted"},
      {203, "Non-Authoritative Information"},
      {204, "No Content"},
      {205, "Reset Content"},
      {206, "Partial Content"},
      {207, "Multi-Status"},
      {208, "Already Reported"},
      {226, "IM Used"},
      {300, "Multiple Choices"},
      {301, "Moved Permanently"},
      {302, "Found"},
      {303, "See Other"},
      {304, "Not Modified"},
      {305, "Use Proxy"},
      {307, "Temporary Redirect"},
      {308, "Permanent Redirect"},
      {400, "Bad Request"},
      {401, "Unauthorized"},
      {402, "Payment Required"},
      {403, "Forbidden"},
      {404, "Not Found"},
      {405, "Method Not Allowed"},
      {406, "Not Acceptable"},
      {407, "Proxy Authentication Required"},
      {408, "Request Timeout"},
      {409, "Conflict"},
      {410, "Gone"},
      {411, "Length Required"},
      {412, "Precondition Failed"},
      {413, "Payload Too Large"},
      {414, "URI Too Long"},
      {415, "Unsupported Media Type"},
      {416, "Range Not Satisfiable"},
      {417, "Expectation Failed"},
      {421, "Misdirected Request"},
      {422, "Unprocessable Entity"},
      {423, "Locked"},
      {424, "Failed Dependency"},
      {425, "Too Early"},
      {426, "Upgrade Required"},
      {428, "Precondition Required"},
      {429, "Too Many Requests"},
      {431, "Request Header Fields Too Large"},
      {451, "Unavailable For Legal Reasons"},
      {500, "Internal Server Error"},
      {501, "Not Implemented"},
      {502, "Bad Gateway"},
      {503, "Service Unavailable"},
      {504, "Gateway Timeout"},
      {505, "HTTP Version Not Supported"},
      {506, "Variant Also Negotiates"},
      {507, "Insufficient Storage"},
      {508, "Loop Detected"},
      {510, "Not Extended"},
      {511, "Network Authentication Required"},
  };
  // 404 gives "404 Not Found"; a number outside the table, such as 299, gives "299 <unknown status
  // code>".
  for (const auto& [number, phrase] : kPhrases)
    if (number == code) return std::to_string(code) + " " + std::string(phrase);
  return std::to_string(code) + " <unknown status code>";
}

namespace {
// The dot is left out because the two encoders differ on it: the form one lets it through, the
// path one escapes it, so a ".." segment is not sent as literal dots.
bool is_unreserved_but_dot(unsigned char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || c == '-' || c == '_' || c == '~';
}
}  // namespace

// Works byte by byte, so a two-byte UTF-8 letter becomes two escapes. A slash is escaped as well,
// which keeps the text within one segment.
std::string encode_path_segment(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (is_unreserved_but_dot(c))
      out += static_cast<char>(c);
    else
      append_percent_escape(out, c);
  }
  return out;
}

// A space becomes '+', so a literal plus in the text has to be escaped to stay distinct.
std::string encode_form_component(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (is_unreserved_but_dot(c) || c == '.' || c == '*')
      out += static_cast<char>(c);
    else if (c == ' ')
      out += '+';
    else
      append_percent_escape(out, c);
  }
  return out;
}

void run_on_blocking_pool(Responder responder, std::function<Result<Json>()> body) {
  Runtime::instance().spawn_blocking([responder, body = std::move(body)]() mutable {
    // Whatever body throws becomes a rejection, so the caller still gets an answer.
    try {
      responder.settle(answer(body()));
    } catch (const std::exception& e) {
      responder.reject(e.what());
    } catch (...) {
      responder.reject("Erro interno inesperado");
    }
  });
}

std::optional<std::string> loopback_override(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value) return std::nullopt;
  std::string_view text(value);
  constexpr std::string_view kPrefix = "http://127.0.0.1:";
  if (!text.starts_with(kPrefix)) return std::nullopt;
  auto port = text.substr(kPrefix.size());
  if (port.empty() || port.size() > 5 || port.front() == '0') return std::nullopt;
  if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  if (std::stol(std::string(port)) > 65535) return std::nullopt;
  return std::string(text);
}

std::optional<std::chrono::milliseconds> test_timeout_override() {
  const char* value = std::getenv("QUINTAVO_TEST_HTTP_TIMEOUT_MS");
  if (!value) return std::nullopt;
  std::string_view text(value);
  // Nine digits fit even a 32-bit long, so std::stol cannot throw. Leading zeros are accepted:
  // "0500" is 500 ms.
  if (text.empty() || text.size() > 9) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  long ms = std::stol(std::string(text));
  // Zero is refused because libcurl would read it as no limit.
  if (ms <= 0) return std::nullopt;
  return std::chrono::milliseconds(ms);
}

}  // namespace quintavo::shell::http
