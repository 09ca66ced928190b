/*
 * Compiles a pt_BR locale once per process and switches both the C and the C++ global locale to
 * it. The constructor checks that the decimal comma is really in force, and the destructor goes
 * back to the classic locale.
 */
#include "shell/testing/decimal_comma_locale.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <mutex>
#include <stdexcept>

namespace quintavo::testing {
namespace {

constexpr const char* kName = "pt_BR.UTF-8";

// One compiled locale per process; its folder goes when the process ends.
const std::filesystem::path& locale_folder() {
  static std::filesystem::path folder;
  static std::once_flag once;
  std::call_once(once, [] {
    char pattern[] = "/tmp/quintavo-locale-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    folder = pattern;
    std::string command = "localedef -i pt_BR -f UTF-8 '" + (folder / kName).string() + "' >/dev/null 2>&1";
    std::system(command.c_str());  // localedef warns (and exits non-zero) on harmless notes
    // Registered after folder was constructed, so it runs before folder is destroyed.
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(locale_folder(), ec);
    });
  });
  return folder;
}

}  // namespace

DecimalCommaLocale::DecimalCommaLocale() {
  ::setenv("LOCPATH", locale_folder().c_str(), 1);
  // The lookup goes through LOCPATH, which must be set by now; a failed localedef run shows up
  // here as a null result.
  if (!std::setlocale(LC_ALL, kName)) throw std::runtime_error("could not switch to pt_BR.UTF-8");
  std::locale::global(std::locale(kName));
  if (std::string(std::localeconv()->decimal_point) != ",")
    throw std::runtime_error("pt_BR.UTF-8 has no decimal comma");
}

DecimalCommaLocale::~DecimalCommaLocale() {
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, "C");
}

}  // namespace quintavo::testing
