/*
 * Writes the picture into a temporary folder, runs zbarimg on it and returns what it prints, less
 * one final newline.
 */
#include "shell/testing/qr_decode.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "shell/testing/temp_dir.h"

namespace quintavo::testing {

std::string decode_qr_png(const std::string& png_bytes) {
  TempDir dir;
  auto path = dir.path() / "qr.png";
  std::ofstream(path, std::ios::binary) << png_bytes;
  std::string command = "zbarimg --raw -q '" + path.string() + "' 2>/dev/null";
  // Declared after dir, so pclose waits for the command before the folder is removed.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  char buffer[512];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace quintavo::testing
