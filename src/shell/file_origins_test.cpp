#include "shell/file_origins.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace quintavo::shell;

namespace {

fs::path fresh_dir() {
  std::string tmpl = (fs::temp_directory_path() / "quintavo-origins-XXXXXX").string();
  return fs::path(::mkdtemp(tmpl.data()));
}

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

ino_t inode_of(const fs::path& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  return st.st_ino;
}

}  // namespace

TEST(FileOrigins, AWrittenFileIsKnownByRenameAndLinkButNotOnceReplaced) {
  fs::path dir = fresh_dir();
  write(dir / "export.csv", "same bytes");
  remember_written_file(dir / "export.csv");
  fs::rename(dir / "export.csv", dir / "lib.so");
  fs::create_hard_link(dir / "lib.so", dir / "linked.so");
  fs::create_symlink(dir / "lib.so", dir / "symlinked.so");
  EXPECT_TRUE(written_by_host(dir / "lib.so"));
  EXPECT_TRUE(written_by_host(dir / "linked.so"));
  EXPECT_TRUE(written_by_host(dir / "symlinked.so"));
  EXPECT_FALSE(written_by_host(dir / "missing.so"));

  // Files of the same size made after the written one is gone, until one
  // lands on its freed inode: none of them is the host's.
  ino_t freed = inode_of(dir / "lib.so");
  fs::remove(dir / "lib.so");
  fs::remove(dir / "linked.so");
  fs::remove(dir / "symlinked.so");
  for (int i = 0; i < 64; ++i) {
    fs::path other = dir / ("user-" + std::to_string(i) + ".so");
    write(other, "same bytes");
    EXPECT_FALSE(written_by_host(other)) << "inode reused: " << (inode_of(other) == freed);
    if (inode_of(other) == freed) break;
    fs::remove(other);
  }
  fs::remove_all(dir);
}
