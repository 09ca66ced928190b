/*
 * Wraps dlopen, dlsym and dlclose in a move-only object whose null handle means that nothing is
 * loaded. Moves and close() take the handle out with std::exchange, so one handle is not closed
 * twice.
 */
#include "shell/dynlib/dynlib.h"

#include <dlfcn.h>

#include <utility>

namespace quintavo::shell {

DynamicLibrary::~DynamicLibrary() { close(); }

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Result<DynamicLibrary> DynamicLibrary::open(const std::filesystem::path& path) {
  dlerror();  // clear a stale text of this thread
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* text = dlerror();
    return Status::failure("Não foi possível carregar a biblioteca", text ? text : "erro desconhecido do carregador");
  }
  return DynamicLibrary(handle);
}

void* DynamicLibrary::symbol(const char* name) const {
  if (!handle_) return nullptr;
  dlerror();
  void* address = dlsym(handle_, name);
  // A failed dlsym leaves its text pending; reading it here keeps it out of a later dlerror call
  // on this thread.
  dlerror();
  return address;
}

void DynamicLibrary::close() {
  if (handle_) dlclose(std::exchange(handle_, nullptr));
}

}  // namespace quintavo::shell
