/*
 * Runs the wrapper against the real system loader. One test follows a handle through lookup, move
 * and close with the C math library; the other gives open() paths that cannot load and looks for
 * the path in the error detail.
 */
#include "shell/dynlib/dynlib.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/testing/temp_dir.h"

namespace quintavo::shell {
namespace {

namespace fs = std::filesystem;

using testing::TempDir;

TEST(DynamicLibrary, LoadsALibraryAndFindsItsExports) {
  // A name without a slash makes dlopen search the system's library folders.
  auto opened = DynamicLibrary::open("libm.so.6");
  ASSERT_TRUE(opened.is_ok()) << opened.status().diagnostic();
  DynamicLibrary lib = std::move(*opened);
  ASSERT_TRUE(lib);
  auto* cosine = lib.function<double(double)>("cos");
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(lib.symbol("no_such_export_here"), nullptr);

  DynamicLibrary moved = std::move(lib);
  EXPECT_FALSE(lib);
  EXPECT_NE(moved.symbol("cos"), nullptr);
  moved.close();
  EXPECT_FALSE(moved);
  EXPECT_EQ(moved.symbol("cos"), nullptr);
}

TEST(DynamicLibrary, FailuresCarryTheLoaderText) {
  TempDir dir;
  fs::path not_a_library = dir.path() / "garbage.so";
  std::ofstream(not_a_library) << "this is plain text, not a shared object\n";
  fs::path missing = dir.path() / "missing.so";

  // Three different failures: a file that is not a shared object, a path that does not exist, and
  // a folder.
  struct Case {
    fs::path path;
  } cases[] = {{not_a_library}, {missing}, {dir.path()}};
  for (const auto& c : cases) {
    auto lib = DynamicLibrary::open(c.path);
    EXPECT_FALSE(lib.is_ok()) << c.path;
    // The loader names the file it could not load.
    EXPECT_NE(lib.status().detail().find(c.path.string()), std::string::npos) << lib.status().diagnostic();
  }
}

}  // namespace
}  // namespace quintavo::shell
