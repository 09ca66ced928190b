// One-row commits during an automatic copy of the generated shop, against
// the same commits without one: p50, p95 and the worst, in milliseconds.
// The commits are made as the SQL bridge makes them (WAL, full syncs), one
// every 20 ms, on a scratch copy of the shop's database.
// Usage: quintavo_backup_bench <application folder with quintavo.db>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "main/backups/backups.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPace = std::chrono::milliseconds(20);
constexpr int kCommits = 250;
constexpr int kCopies = 3;

struct Figures {
  double p50, p95, worst;
};

Figures figures(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  // Picks the sample at index q times n, rounded down and held to the last one: 250 commits give
  // index 125 for p50 and 237 for p95. The list must hold at least one value, since an empty one
  // has no last index.
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  return {at(0.5), at(0.95), ms.back()};
}

class Writer {
 public:
  explicit Writer(const std::filesystem::path& file) {
    sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    // Lets an insert wait up to five seconds for a lock held by another connection before it
    // fails, so such a wait shows up in the figures.
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS bench_commits (id INTEGER PRIMARY KEY, at INTEGER)", nullptr,
                 nullptr, nullptr);
    sqlite3_prepare_v2(db_, "INSERT INTO bench_commits (at) VALUES (?)", -1, &insert_, nullptr);
  }
  ~Writer() {
    // SQLite will not close a connection that still has an unfinalized statement, so the statement
    // goes first.
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
  }
  // One commit, timed.
  double commit() {
    auto t0 = Clock::now();
    sqlite3_bind_int64(insert_, 1, t0.time_since_epoch().count());
    // No transaction is open, so this one step inserts the row and commits it, and the measured
    // time includes the commit's disk work.
    int rc = sqlite3_step(insert_);
    sqlite3_reset(insert_);
    if (rc != SQLITE_DONE) std::fprintf(stderr, "commit failed: %s\n", sqlite3_errmsg(db_));
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
};

// Paced commits until `done` says so (and at least `at_least` of them).
template <typename Done>
std::vector<double> commits(Writer& writer, int at_least, Done done) {
  std::vector<double> ms;
  auto next = Clock::now();
  // The predicate is asked only once at_least is reached, so one that is always true gives exactly
  // at_least commits.
  while (static_cast<int>(ms.size()) < at_least || !done()) {
    ms.push_back(writer.commit());
    // Slots are counted from the start, not from the last commit's end. After a 50 ms commit the
    // slots at 20 and 40 ms are already past, so the next two commits follow at once and the pace
    // resumes at 60 ms.
    next += kPace;
    std::this_thread::sleep_until(next);
  }
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quintavo;
  if (argc < 2) {
    std::fprintf(stderr, "usage: quintavo_backup_bench <application folder>\n");
    return 2;
  }
  std::filesystem::path source = std::filesystem::path(argv[1]) / "quintavo.db";
  std::filesystem::path scratch = std::filesystem::path(argv[1]).parent_path() / "backup-bench";
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch);
  backups::Places places{scratch};
  std::filesystem::copy_file(source, places.live());
  double megabytes = static_cast<double>(std::filesystem::file_size(places.live())) / 1e6;

  Writer writer(places.live());
  for (int i = 0; i < 20; ++i) writer.commit();
  auto alone = commits(writer, kCommits, [] { return true; });

  // The two atomics are how the copier tells the committing thread to stop. copy_ms is a plain
  // vector, so the main thread may read it only after the join.
  std::atomic<int> copies{0};
  std::atomic<bool> failed{false};
  std::vector<double> copy_ms;
  std::thread copier([&] {
    for (int i = 0; i < kCopies && !failed; ++i) {
      auto t0 = Clock::now();
      auto made = backups::create_auto_backup(places);
      copy_ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      if (!made.is_ok()) {
        std::fprintf(stderr, "the copy failed: %s\n", made.message().c_str());
        failed = true;
      }
      ++copies;
    }
  });
  auto during = commits(writer, 1, [&] { return copies == kCopies || failed; });
  copier.join();
  // A failed copy leaves the scratch folder in place.
  if (failed) return 1;
  std::filesystem::remove_all(scratch);

  std::sort(copy_ms.begin(), copy_ms.end());
  std::printf("  %d automatic copies of the shop's %.0f MB database: median %.0f ms each\n", kCopies, megabytes,
              copy_ms[copy_ms.size() / 2]);
  for (auto [label, ms] : {std::pair{"one-row commit, no copy running", &alone},
                           std::pair{"one-row commit during an automatic copy", &during}}) {
    Figures f = figures(*ms);
    std::printf("  %-42s p50 %6.1f ms  p95 %6.1f ms  worst %6.1f ms  (%zu commits)\n", label, f.p50, f.p95,
                f.worst, ms->size());
  }
  return 0;
}
