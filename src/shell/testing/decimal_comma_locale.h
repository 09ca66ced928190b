#pragma once
// Puts the process in Brazilian Portuguese number formatting (a decimal
// comma), as the desktop toolkit does on a pt_BR system, for as long as the
// object lives. The locale is compiled with localedef into a temporary folder,
// so it needs nothing installed; the constructor throws when it cannot be made.
#include <string>

namespace quintavo::testing {

class DecimalCommaLocale {
 public:
  DecimalCommaLocale();
  ~DecimalCommaLocale();
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;
};

}  // namespace quintavo::testing
