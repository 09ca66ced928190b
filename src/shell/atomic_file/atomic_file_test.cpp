/*
 * Runs the atomic replacement, the temporary naming and the whole-file read against real files,
 * each test in a temporary folder of its own. Counting the folder's entries shows whether a
 * temporary file was left behind.
 */
#include "shell/atomic_file/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "shell/testing/temp_dir.h"

namespace quintavo::shell {
namespace {

// The iterator skips "." and ".." but does list other dot files, so a leftover ".name.tmp" is
// counted. It does not descend into subfolders.
std::size_t entries_in(const std::filesystem::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

TEST(AtomicFile, CreatesAndReplacesWholeFiles) {
  quintavo::testing::TempDir dir;
  auto target = dir.path() / "settings.json";
  EXPECT_TRUE(replace_file_atomically(target, "{\"a\":1}").is_ok());
  EXPECT_EQ(read_whole_file(target), "{\"a\":1}");
  std::string big(1 << 20, 'x');
  EXPECT_TRUE(replace_file_atomically(target, big).is_ok());
  EXPECT_EQ(read_whole_file(target), big);
  // Empty content after a large one: nothing of the old text may remain, and the file must still
  // exist, since a missing one would read as nothing instead of "".
  EXPECT_TRUE(replace_file_atomically(target, "").is_ok());
  EXPECT_EQ(read_whole_file(target), "");
  EXPECT_EQ(entries_in(dir.path()), 1u) << "no temporary file is left behind";
}

TEST(AtomicFile, NewFileFollowsTheUmask) {
  quintavo::testing::TempDir dir;
  auto target = dir.path() / "settings.json";
  // The umask belongs to the whole process, so it is put back before an assertion can leave the
  // test. Here 0666 less 022 gives 0644.
  mode_t old = ::umask(022);
  auto written = replace_file_atomically(target, "x");
  ::umask(old);
  ASSERT_TRUE(written.is_ok()) << written.message();
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(AtomicFile, FailuresNameTheTargetInPortugueseAndLeaveNothing) {
  quintavo::testing::TempDir dir;
  auto folder_target = dir.path() / "taken";
  std::filesystem::create_directory(folder_target);
  // The target is a folder, so writing the temporary file succeeds and only the rename fails, with
  // EISDIR. That covers the clean-up in install_file; the one entry left is "taken" itself.
  std::ofstream(folder_target / "inside") << "keep";
  auto failure = replace_file_atomically(folder_target, "new");
  ASSERT_FALSE(failure.is_ok());
  EXPECT_EQ(failure.message(), "Falha ao acessar " + folder_target.string() + ": é uma pasta, não um arquivo");
  EXPECT_EQ(failure.detail(), folder_target.string() + ": " + std::system_category().message(EISDIR));
  EXPECT_EQ(read_whole_file(folder_target / "inside"), "keep");
  EXPECT_EQ(entries_in(dir.path()), 1u) << "the temporary file was removed";

  // Here the temporary file cannot even be created, yet the message must name the target and not
  // the random name.
  auto missing = dir.path() / "missing" / "settings.json";
  failure = replace_file_atomically(missing, "x");
  ASSERT_FALSE(failure.is_ok());
  EXPECT_EQ(failure.message(), "Arquivo não encontrado: " + missing.string());
}

TEST(AtomicFile, TemporaryNamesFollowOneScheme) {
  quintavo::testing::TempDir dir;
  auto temp = create_temp_beside(dir.path() / "Quintavo-auto-1.db");
  ASSERT_TRUE(temp.is_ok()) << temp.message();
  std::string name = temp->path.filename().string();
  EXPECT_TRUE(name.starts_with(".Quintavo-auto-1.db.")) << name;
  EXPECT_TRUE(name.ends_with(".tmp")) << name;
  // 8 random bytes make 16 hex digits, and ".tmp" adds 4.
  EXPECT_EQ(name.size(), std::string(".Quintavo-auto-1.db.").size() + 16 + 4) << name;
  temp->discard();
  EXPECT_EQ(entries_in(dir.path()), 0u);
}

TEST(AtomicFile, ReadsNothingFromAMissingFile) {
  quintavo::testing::TempDir dir;
  EXPECT_FALSE(read_whole_file(dir.path() / "none"));
}

}  // namespace
}  // namespace quintavo::shell
