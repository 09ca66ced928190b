// The real window (run under Xvfb by answer_test.sh) with a page of its own
// that asks for a small answer, for answers of the inline limit and one byte
// over it, and for one of over 64 MiB, takes each as the page's transport
// does (a large one fetched once with the token from the address on
// 127.0.0.1 the reply names), checks every value, and that the address
// serves nothing a second time nor without the token, and reports back
// through a command. Exits 0 when every check held.
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "main/app_config.h"
#include "main/startup.h"
#include "shell/assets.h"
#include "shell/main_thread.h"
#include "shell/window.h"
#include "page_assets.h"

namespace {

using namespace quintavo;

// Rows of the large answer: ["linha-000000000-xxxx…", …], 100 bytes each.
constexpr int kRows = 700'000;
// With its two quotes and a bracket or comma a row takes 100 bytes, so 700,000 rows and the
// closing bracket make 70,000,001 bytes, past the 67,108,864 of 64 MiB.
constexpr int kRowText = 97;  // the text between the quotes

// The head is 16 characters long and resize pads it to 97 with a letter picked by the row number:
// row 27 is "linha-000000027-" and then 81 times "b". The page's rowText builds the same string on
// its own, so the two must change together.
std::string row_text(int i) {
  char head[32];
  std::snprintf(head, sizeof head, "linha-%09d-", i);
  std::string text(head);
  text.resize(kRowText, static_cast<char>('a' + i % 26));
  return text;
}

// Writes the JSON array by hand without escaping, which holds because row_text yields only
// lowercase letters, digits and hyphens. A count of 0 gives "[]".
shell::AnswerText rows(int count) {
  shell::AnswerText text(static_cast<std::size_t>(count) * (kRowText + 3));
  text += '[';
  for (int i = 0; i < count; ++i) {
    if (i) text += ',';
    text += '"';
    text += row_text(i);
    text += '"';
  }
  text += ']';
  return text;
}

// An answer whose text is exactly `bytes` long: a string of letters.
Outcome answer_of_size(std::size_t bytes) {
  // Measured around an empty JSON string, quotes included; the rest is filled with letters of one
  // byte each. Were the envelope 20 bytes, a request for 100 would get 80 letters. The request
  // must be no smaller than the envelope, since the subtraction is unsigned.
  const std::size_t envelope = Outcome::ok_json_text(shell::AnswerText(std::string_view("\"\""))).wire()->text().size();
  shell::AnswerText text(bytes);
  text += '"';
  text.append(std::string(bytes - envelope, 'q'));
  text += '"';
  return Outcome::ok_json_text(std::move(text));
}

// Starts in mid-script, because main() puts the opening tags and the constants ROWS, ROW_TEXT and
// INLINE before it. In the report a null path means the answer came in the reply itself; "wrong"
// is -1 when every row matches, -2 when the shape or count is off, else the first row that
// differs. The wrong token is the right one with its first character swapped, so its length stays
// the same. An exception still reaches the report, as "error", so a failed page need not wait for
// the time limit.
constexpr const char* kPage = R"HTML(
const handler = window.webkit.messageHandlers.quintavo;
// As the page's transport takes a reply: the answer's text, or {answer: ADDRESS, token}.
const fetchOnce = (address, token) =>
  fetch(address, { cache: "no-store", headers: token === null ? {} : { "X-Quintavo-Token": token } });
let lastToken = null;
async function take(reply) {
  const answer = JSON.parse(reply);
  if ("ok" in answer || typeof answer.answer !== "string") return { answer, path: null };
  lastToken = answer.token;
  const response = await fetchOnce(answer.answer, answer.token);
  if (!response.ok) throw new Error("fetch " + response.status);
  return { answer: await response.json(), path: answer.answer };
}
// Whether a fetch of a held answer is served; a refusal is a failed fetch to the page.
async function served(address, token) {
  try {
    return (await fetchOnce(address, token)).ok ? "served" : "refused";
  } catch (e) {
    return "refused";
  }
}
async function ofSize(bytes) {
  const reply = await handler.postMessage({ cmd: "probe_bytes", args: { bytes }, page: "probe" });
  const { answer, path } = await take(reply);
  return { path, length: answer.ok ? answer.value.length : -1 };
}
const rowText = (i) => {
  const head = "linha-" + String(i).padStart(9, "0") + "-";
  return head + String.fromCharCode(97 + (i % 26)).repeat(ROW_TEXT - head.length);
};
async function rowsOf(count) {
  const t0 = performance.now();
  const reply = await handler.postMessage({ cmd: "probe_rows", args: { count }, page: "probe" });
  const t1 = performance.now();
  const { answer, path } = await take(reply);
  const t2 = performance.now();
  let wrong = -1;
  if (!answer.ok || !Array.isArray(answer.value) || answer.value.length !== count) wrong = -2;
  else for (let i = 0; i < count; i += 1) if (answer.value[i] !== rowText(i)) { wrong = i; break; }
  return { path, wrong, replyBytes: reply.length, replyMs: t1 - t0, takeMs: t2 - t1 };
}
async function main() {
  const out = {};
  try {
    out.small = await rowsOf(100);
    out.atLimit = await ofSize(INLINE);
    out.overLimit = await ofSize(INLINE + 1);
    out.large = await rowsOf(ROWS);
    if (out.large.path) out.again = await served(out.large.path, lastToken);
    // Held answers asked for without the token, then with a wrong one: refused, and still there for the page.
    const held = JSON.parse(await handler.postMessage({ cmd: "probe_bytes", args: { bytes: INLINE + 1 }, page: "probe" }));
    out.tokenless = await served(held.answer, null);
    out.wrongToken = await served(held.answer, held.token.replace(/./, (c) => (c === "a" ? "b" : "a")));
    out.afterRefusals = await served(held.answer, held.token);
  } catch (e) {
    out.error = String(e && e.message ? e.message : e);
  }
  await handler.postMessage({ cmd: "probe_report", args: out, page: "probe" });
}
main();
</script>)HTML";

}  // namespace

int main() {
  // Line buffering gets each line out as it is printed, even into a pipe; the _exit in the thread
  // below would drop buffered text.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::string html = "<!doctype html><meta charset=\"utf-8\"><title>answer probe</title><body>probe<script>\n"
                     "const ROWS = " + std::to_string(kRows) + ", ROW_TEXT = " + std::to_string(kRowText) +
                     ", INLINE = " + std::to_string(shell::kInlineAnswerBytes) + ";" + kPage;
  const shell::AssetTable& assets = testing::one_page_assets(html);

  // The limit runs on a thread of its own, so it also ends the program when the main loop is
  // blocked.
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::minutes(2));
    std::fprintf(stderr, "FAIL: the page did not report within 2 minutes\n");
    _exit(1);
  }).detach();

  // The longest the main thread went without running its loop (printed, not
  // checked): a string reply of the large answer would be made there at once.
  static std::chrono::steady_clock::time_point last_tick = std::chrono::steady_clock::now();
  // Static, as is last_tick, because a lambda passed to GLib as a plain function pointer can
  // capture nothing. With a tick every 10 ms an idle loop shows gaps of about 10.
  static double longest_stall_ms = 0;
  g_timeout_add(10, [](gpointer) -> gboolean {
    auto now = std::chrono::steady_clock::now();
    longest_stall_ms = std::max(longest_stall_ms, std::chrono::duration<double, std::milli>(now - last_tick).count());
    last_tick = now;
    return G_SOURCE_CONTINUE;
  }, nullptr);

  // Stays 1 unless a report passes every check, so a loop that ends early counts as a failure.
  int status = 1;
  shell::Builder builder;
  builder.command_handler([&status](shell::AppHandle&, shell::Call& call) {
    if (call.name == "probe_rows") {
      int count = call.args.value("count", 0);
      Outcome answer = Outcome::ok_json_text(rows(count));
      // Only the large request (700,000 rows, not 100) passes this test. The rows are already
      // built here, and resetting both values keeps that time out of the measured stall.
      if (count > 1000) {  // from the large answer's reply on
        longest_stall_ms = 0;
        last_tick = std::chrono::steady_clock::now();
      }
      call.responder.settle(answer);
      return true;
    }
    if (call.name == "probe_bytes") {
      call.responder.settle(answer_of_size(call.args.value("bytes", std::size_t{0})));
      return true;
    }
    if (call.name != "probe_report") return false;
    const Json& r = call.args;
    std::printf("page report: %s\n", r.dump().c_str());
    auto check = [&status](bool held, const char* what) {
      if (!held) std::printf("FAIL: %s\n", what);
      return held;
    };
    // The chain stops at the first failure, and its order matters: a page that threw leaves out
    // later keys, and "path" must be known to be a string before it is read as one. Failed answers
    // have length -1, so two of them do not pass the length check: -1 is not -2.
    bool ok = check(!r.contains("error"), "the page failed") &&
              check(r["small"]["wrong"] == -1, "the small answer is not whole") &&
              check(r["small"]["path"].is_null(), "the small answer was not in the reply") &&
              check(r["large"]["wrong"] == -1, "the large answer is not whole") &&
              check(r["large"]["path"].is_string() &&
                        r["large"]["path"].get<std::string>().starts_with("http://127.0.0.1:"),
                    "the large answer did not come from 127.0.0.1") &&
              check(r["large"]["replyBytes"].get<int>() < 200, "the reply of the large answer is not small") &&
              check(r["again"] == "refused", "the large answer was served twice") &&
              check(r["atLimit"]["path"].is_null(), "an answer of the inline limit was not in the reply") &&
              check(r["overLimit"]["path"].is_string(), "an answer over the inline limit came in the reply") &&
              check(r["atLimit"]["length"] == r["overLimit"]["length"].get<int>() - 1,
                    "an answer at the inline limit is not whole") &&
              check(r["tokenless"] == "refused", "a held answer was served without the token") &&
              check(r["wrongToken"] == "refused", "a held answer was served with a wrong token") &&
              check(r["afterRefusals"] == "served", "a refused fetch took the answer from the page");
    if (ok) {
      // The cast cuts the fraction: 70,000,000 bytes are 66.76 MiB, printed as 66.
      std::printf("window: an answer of %d MiB arrived whole, fetched once (reply %.0f ms, fetched and parsed %.0f ms)\n",
                  static_cast<int>((static_cast<double>(kRows) * (kRowText + 3)) / (1 << 20)),
                  r["large"]["replyMs"].get<double>(), r["large"]["takeMs"].get<double>());
      std::printf("window: the main loop's longest stall meanwhile %.0f ms\n", longest_stall_ms);
      status = 0;
    }
    call.responder.resolve(nullptr);
    // Passing and failing reports both end here; the result travels in status, not in this 0.
    shell::quit_main_loop(0);
    return true;
  });
  auto app = build_or_exit(builder, build_app_config(), assets);
  app->run();
  // Needed before _exit, which flushes no streams and runs no destructors.
  std::fflush(stdout);
  _exit(status);
}
