#include "atomic_file/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "testing/temp_dir.h"

namespace quintavo::shell {
namespace {

std::size_t entries_in(const std::filesystem::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(AtomicFile, CreatesAndReplacesWholeFiles) {
  quintavo::testing::TempDir dir;
  auto target = dir.path() / "settings.json";
  EXPECT_FALSE(replace_file_atomically(target, "{\"a\":1}"));
  EXPECT_EQ(read_whole_file(target), "{\"a\":1}");
  std::string big(1 << 20, 'x');
  EXPECT_FALSE(replace_file_atomically(target, big));
  EXPECT_EQ(read_whole_file(target), big);
  EXPECT_FALSE(replace_file_atomically(target, ""));
  EXPECT_EQ(read_whole_file(target), "");
  EXPECT_EQ(entries_in(dir.path()), 1u) << "no temporary file is left behind";
}

TEST(AtomicFile, NewFileFollowsTheUmask) {
  quintavo::testing::TempDir dir;
  auto target = dir.path() / "settings.json";
  mode_t old = ::umask(022);
  auto failure = replace_file_atomically(target, "x");
  ::umask(old);
  ASSERT_FALSE(failure);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(AtomicFile, FailuresGiveTheSystemTextAndLeaveNothing) {
  quintavo::testing::TempDir dir;
  auto folder_target = dir.path() / "taken";
  std::filesystem::create_directory(folder_target);
  std::ofstream(folder_target / "inside") << "keep";
  auto failure = replace_file_atomically(folder_target, "new");
  ASSERT_TRUE(failure);
  EXPECT_EQ(*failure, std::system_category().message(EISDIR));
  EXPECT_EQ(read_whole_file(folder_target / "inside"), "keep");
  EXPECT_EQ(entries_in(dir.path()), 1u) << "the temporary file was removed";

  failure = replace_file_atomically(dir.path() / "missing" / "settings.json", "x");
  ASSERT_TRUE(failure);
  EXPECT_EQ(*failure, std::system_category().message(ENOENT));
}

TEST(AtomicFile, ReadsNothingFromAMissingFile) {
  quintavo::testing::TempDir dir;
  EXPECT_FALSE(read_whole_file(dir.path() / "none"));
}

}  // namespace
}  // namespace quintavo::shell
