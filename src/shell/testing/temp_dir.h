#pragma once
// Files for tests. TempDir: a fresh folder under the system's temporary
// folder, removed with its contents when the object goes away; one per test,
// so tests run in parallel.
#include <filesystem>
#include <string>

namespace quintavo::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The whole file's bytes (empty when it cannot be read), and a file written whole.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace quintavo::testing
