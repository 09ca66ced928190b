/*
 * Runs has_render_node over small device folders, each a fresh temporary directory filled with the
 * case's empty files and subfolders, so the entry names alone decide the answer.
 */
#include "shell/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/testing/temp_dir.h"

namespace fs = std::filesystem;
using namespace quintavo::shell;

namespace {

struct DeviceCase {
  const char* what;
  std::vector<std::string> entries;  // files; a name ending in "/" is a folder
  bool gpu;
};

TEST(RenderNode, OnlyARenderNodeCountsAsAGpu) {
  const DeviceCase cases[] = {
      {"no devices", {}, false},
      {"a display without rendering (a framebuffer's card)", {"card0"}, false},
      {"the device links' folders only", {"by-path/"}, false},
      {"a GPU's card and render node", {"card0", "renderD128"}, true},
      {"a second GPU's render node alone", {"renderD129"}, true},
  };
  for (const auto& c : cases) {
    quintavo::testing::TempDir dir;
    for (const auto& name : c.entries) {
      // The slash only marks the kind, so it is cut off: "by-path/" makes the folder "by-path".
      if (name.ends_with('/'))
        fs::create_directory(dir.path() / name.substr(0, name.size() - 1));
      else
        quintavo::testing::write_file(dir.path() / name, "");
    }
    EXPECT_EQ(has_render_node(dir.path()), c.gpu) << c.what;
  }
  // An absent folder must give false; an exception here would fail the test.
  EXPECT_FALSE(has_render_node("/nonexistent/dri")) << "a machine without the device folder";
}

}  // namespace
