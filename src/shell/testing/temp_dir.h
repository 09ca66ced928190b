#pragma once
// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes away; one per test, so tests run in parallel.
#include <filesystem>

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

}  // namespace quintavo::testing
