#pragma once
// A shared library loaded by path for the length of one use: the handle is
// released when the object goes away. Exports are looked up by name.
#include <filesystem>

#include "shell/status.h"

namespace quintavo::shell {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads the library at `path`, resolving all its symbols at once; its own
  // dependencies are found by the system's default rules. A failure carries
  // the loader's text as its detail.
  static Result<DynamicLibrary> open(const std::filesystem::path& path);

  explicit operator bool() const { return handle_ != nullptr; }

  // The address of an exported symbol, or null when the library has none.
  void* symbol(const char* name) const;

  template <class Fn>
  Fn* function(const char* name) const {
    return reinterpret_cast<Fn*>(symbol(name));
  }

  // Releases the library now; later lookups answer null.
  void close();

 private:
  explicit DynamicLibrary(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
};

}  // namespace quintavo::shell
