/*
 * Exercises PlugPag card payments and the library check against a test library that obeys a JSON
 * control file and logs its calls beside itself. A Terminal gives a test its own settings, library
 * copy and control file; the test then pays or checks, and reads back the answer, the logged calls
 * and whether the library is still mapped. Settings and control must be written before the call
 * they are meant to affect. The later tests send the same commands through a separate host
 * process, where loading is proved by a log file on disk because the process map of the test
 * cannot show it.
 */
#include "plugpag_payment/plugpag_payment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <future>
#include <limits>
#include <sstream>
#include <thread>
#include <vector>

#include <openssl/evp.h>

#include "shell/dynlib/dynlib.h"
#include "shell/file_origins.h"
#include "shell/runtime.h"
#include "main/testing/host_process.h"
#include "shell/testing/temp_dir.h"

namespace quintavo::plugpag {
namespace {

namespace fs = std::filesystem;
using shell::Result;
using namespace std::chrono_literals;

using testing::read_file;
using testing::write_file;

// The hex form in which the test library logs a field: the text, then NUL
// bytes up to the field's width.
std::string field_hex(const std::string& text, std::size_t width) {
  // The result has two digits for each byte of the width, and text beyond the width is cut. For
  // example, field_hex("COM3", 9) gives 434f4d33 followed by ten zeros, 18 digits in all.
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < width; ++i) {
    // The cast keeps a byte of 0x80 or more from becoming negative where char is signed, which
    // would make the shifted value a negative index into the digits.
    auto b = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// One test's own folders: the application folder with the payment settings,
// and a copy of the test library (one variant) with its companion and control.
class Terminal {
 public:
  // The library is copied into this test's own folder, so its path is unique. That is what lets
  // library_mapped tell this copy from those of other tests, and it keeps control.json and
  // calls.log apart too. The default settings point at the folder, not at the file.
  explicit Terminal(const std::string& variant = "complete") {
    root_ = dir_.path();
    data_dir_ = root_ / "data";
    lib_dir_ = root_ / "PlugPag";
    fs::create_directories(data_dir_);
    fs::create_directories(lib_dir_);
    fs::path built = fs::path(QUINTAVO_TEST_TERMINAL_DIR) / variant;
    fs::copy_file(built / kLibraryFileName, library());
    fs::copy_file(built / kCompanionFileName, lib_dir_ / kCompanionFileName);
    settings(lib_dir_.string(), "COM3");
  }
  const fs::path& root() const { return root_; }
  const fs::path& data_dir() const { return data_dir_; }
  const fs::path& lib_dir() const { return lib_dir_; }
  fs::path library() const { return lib_dir_ / kLibraryFileName; }

  // The payment settings file with these two fields (null when absent).
  void settings(std::optional<std::string> dll_path, std::optional<std::string> com_port) {
    // The record is built whole and replaces the file, so nothing from an earlier call remains.
    // Fields that are not passed stay null instead of being left out, which is how a test stores a
    // missing path or port.
    Json record = Json::object();
    for (const char* key :
         {"provider", "infiniteHandle", "efiClientId", "efiClientSecret", "efiCertPath", "efiSandbox",
          "mpAccessToken", "mpRefreshToken", "mpOauthUserId", "mpPointAccessToken", "mpTerminalId",
          "mpPointEnabled", "pbToken", "pbTerminalModel", "pbComPort", "pbDllPath", "pbPlugpagEnabled",
          "interClientId", "interClientSecret", "interCertPath", "interAccountNumber", "interSandbox"})
      record[key] = nullptr;
    // A provider has to be present even for PlugPag alone: a record without one is answered as if
    // PagBank had not been set up.
    record["provider"] = "none";
    record["pbPlugpagEnabled"] = true;
    if (dll_path) record["pbDllPath"] = *dll_path;
    if (com_port) record["pbComPort"] = *com_port;
    write_file(data_dir_ / "pix_integration.json", record.dump());
  }

  // Replaces the whole behaviour, so a key set by an earlier call does not carry over to the next
  // one.
  void control(const Json& behaviour) { write_file(lib_dir_ / "control.json", behaviour.dump()); }

  // The log holds one JSON object per line, in call order, and keeps growing over the life of the
  // Terminal. After a check and then a payment, the check's GetVersionLib comes first and the
  // payment's three calls follow.
  std::vector<Json> calls() const {
    std::vector<Json> out;
    std::istringstream lines(read_file(lib_dir_ / "calls.log"));
    for (std::string line; std::getline(lines, line);) out.push_back(Json::parse(line));
    return out;
  }
  std::vector<std::string> call_names() const {
    std::vector<std::string> names;
    for (const auto& c : calls()) names.push_back(c["call"]);
    return names;
  }

  // Whether some copy of the library is still mapped into this process.
  bool library_mapped() const {
    // Linux lists the path of each mapped file here. The list covers the test's own process, so it
    // says nothing about a library loaded by a HostProcess.
    return read_file("/proc/self/maps").find(library().string()) != std::string::npos;
  }

  // Turns the callback interface into a plain call: the callback fills the promise and this thread
  // waits for it. An answer that does not come within 30 seconds becomes an exception, so a lost
  // callback fails the test instead of hanging it.
  Result<Json> pay(double amount, const std::string& method, std::uint32_t installments,
              const std::string& reference = "ref") const {
    std::promise<Result<Json>> promise;
    auto answer = promise.get_future();
    create_plugpag_payment(data_dir_, {amount, method, installments, reference},
                           [&promise](Result<Json> o) { promise.set_value(std::move(o)); });
    if (answer.wait_for(30s) != std::future_status::ready) throw std::runtime_error("payment never answered");
    return answer.get();
  }

  Result<Json> check() const { return check_plugpag(data_dir_); }

 private:
  testing::TempDir dir_;
  fs::path root_, data_dir_, lib_dir_;
};

// A success is returned as its value in angle brackets, so comparing it with an expected error
// text fails and prints what was answered.
std::string failure(const Result<Json>& o) { return o.is_ok() ? "<ok: " + o.value().dump() + ">" : o.message(); }

// The folders under `root` where a copy of the test library ran its constructor.
std::vector<std::string> constructed_in(const fs::path& root) {
  std::vector<std::string> out;
  // The log lies beside the library that wrote it, so its parent folder, given relative to the
  // root, names the copy that was loaded. An empty result means that no copy under the root got as
  // far as running its constructor.
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.path().filename() == "constructed.log") out.push_back(fs::relative(e.path().parent_path(), root).string());
  return out;
}

std::string base64(const std::string& bytes) {
  // Base64 needs four characters for each started group of three bytes, and EVP_EncodeBlock also
  // writes a closing NUL. Four bytes give 4 * 2 + 1 = 9; the call returns 8, and the resize below
  // drops the NUL.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Follows one payment from the stored settings to the bytes the library receives and back to the
// answer, with untidy input at both ends to show where blanks are trimmed.
TEST(PlugPagPayment, CreditInThreeInstalmentsSendsTheFixedWidthFields) {
  Terminal t;
  t.settings(t.lib_dir().string(), "  com3 ");
  t.control({{"message", "  APROVADA  "},
             {"transactionCode", " TX-991 "},
             {"hostNsu", "000123"},
             {"cardBrand", "VISA"},
             {"terminalSerialNumber", "PB0123456"}});
  // The reference loses its underscore and hyphen and is then cut to ten characters, which gives
  // mo4xa7Kq9z and leaves one byte of the 11-byte field for the NUL.
  Result<Json> o = t.pay(150.0, "credit", 3, "mo4x_a7-Kq9zP2wL8");
  ASSERT_TRUE(o.is_ok()) << o.message();
  // Comparing the dump also fixes the order of the keys, which is not alphabetical, as well as the
  // trimming of the message and the transaction code.
  EXPECT_EQ(o.value().dump(),
            R"({"approved":true,"message":"APROVADA","transactionCode":"TX-991","hostNsu":"000123",)"
            R"("cardBrand":"VISA","terminalSerialNumber":"PB0123456"})");

  auto calls = t.calls();
  // The order matters: the application identifies itself, then opens the link to the terminal,
  // then pays. Asserting it here also makes the indexes into calls below valid.
  ASSERT_EQ(t.call_names(), (std::vector<std::string>{"SetVersionName", "InitBTConnection", "SimplePaymentTransaction"}));
  EXPECT_EQ(calls[0]["name"], field_hex("Quintavo", 26));
  EXPECT_EQ(calls[0]["version"], field_hex("1.1.36", 11));
  EXPECT_EQ(calls[1]["port"], field_hex("COM3", 9));
  const Json& payment = calls[2];
  EXPECT_EQ(payment["type"], 1);
  // The instalment type is 1 for a single payment and 2 as soon as there is more than one
  // instalment; the count itself travels separately.
  EXPECT_EQ(payment["installmentType"], 2);
  EXPECT_EQ(payment["installments"], 3);
  // The amount travels as text in cents, without a separator: 150.0 becomes 15000.
  EXPECT_EQ(payment["value"], field_hex("15000", 33));
  EXPECT_EQ(payment["reference"], field_hex("mo4xa7Kq9z", 11));
  EXPECT_EQ(payment["bufferZeroed"], true);
  // The library must already be unloaded when the answer arrives, not at some later moment.
  EXPECT_FALSE(t.library_mapped());
}

TEST(PlugPagPayment, AmountsMethodsAndReferencesAsTheLibrarySeesThem) {
  // The inputs come first, then what the library should log. The double nearest to 1.005 times 100
  // is just under 100.5, so plain rounding would give 100 where 101 is expected. 1e30 does not fit
  // in 64 bits and stops at the largest unsigned value. COM12345 has eight characters, the most
  // that leave room for a NUL in nine bytes. Credit, debit and voucher are sent as types 1, 2 and
  // 3.
  struct Case {
    double amount;
    std::string method;
    std::uint32_t installments;
    std::string reference, port;
    std::string value, ref_field, port_field;
    int type, installment_type;
  } cases[] = {
      {12.345, "credit", 1, "a", "COM3", "1235", "a", "COM3", 1, 1},   // a written half goes up
      {1.005, "credit", 1, "", "COM3", "101", "", "COM3", 1, 1},       // as the page shows it
      {1.00, "debit", 1, "__--..", "COM3", "100", "", "COM3", 2, 1},   // nothing alphanumeric
      {4.00, "voucher", 1, "ABCdef1234567", "COM3", "400", "ABCdef1234", "COM3", 3, 1},
      {10.00, "credit", 2, "x", "com10", "1000", "x", "COM10", 1, 2},  // 5.00 each
      {60.00, "credit", 12, "x", "\tcom3", "6000", "x", "COM3", 1, 2},
      {1e30, "credit", 1, "x", "COM12345", "18446744073709551615", "x", "COM12345", 1, 1},
  };
  for (const auto& c : cases) {
    // A new Terminal for each case starts an empty log, so the three calls found are this
    // payment's own.
    Terminal t;
    t.settings(t.lib_dir().string(), c.port);
    Result<Json> o = t.pay(c.amount, c.method, c.installments, c.reference);
    ASSERT_TRUE(o.is_ok()) << c.amount << ": " << o.message();
    auto calls = t.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1]["port"], field_hex(c.port_field, 9)) << c.port;
    EXPECT_EQ(calls[2]["value"], field_hex(c.value, 33)) << c.amount;
    EXPECT_EQ(calls[2]["reference"], field_hex(c.ref_field, 11)) << c.reference;
    EXPECT_EQ(calls[2]["type"], c.type);
    EXPECT_EQ(calls[2]["installmentType"], c.installment_type);
    EXPECT_EQ(calls[2]["installments"], c.installments);
  }
}

TEST(PlugPagPayment, RefusalsBeforeTheLibraryIsTouched) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  // Several rows break more than one rule and so pin the order of the checks: a missing port, then
  // the amount, then the range of instalments, and after that the method. 59.99 in 12 parts is
  // just under 5.00 each, and that is reported before debit's ban on instalments. NaN needs its
  // own row because a plain "less than 1.00" comparison is false for it.
  struct Case {
    double amount;
    std::string method;
    std::uint32_t installments;
    std::optional<std::string> port;
    std::string text;
  } cases[] = {
      {0.99, "credit", 1, "COM3", "O PagBank aceita cobranças PlugPag a partir de R$ 1,00"},
      {nan, "credit", 1, "COM3", "O PagBank aceita cobranças PlugPag a partir de R$ 1,00"},
      {inf, "credit", 1, "COM3", "O PagBank aceita cobranças PlugPag a partir de R$ 1,00"},
      {0.5, "pix", 13, "COM3", "O PagBank aceita cobranças PlugPag a partir de R$ 1,00"},  // amount first
      {100, "credit", 0, "COM3", "Escolha entre 1 e 12 parcelas"},
      {100, "credit", 13, "COM3", "Escolha entre 1 e 12 parcelas"},
      {100, "pix", 13, "COM3", "Escolha entre 1 e 12 parcelas"},
      {100, "credit", 4294967295u, "COM3", "Escolha entre 1 e 12 parcelas"},
      {59.99, "credit", 12, "COM3", "Cada parcela deve ter valor mínimo de R$ 5,00"},
      {59.99, "debit", 12, "COM3", "Cada parcela deve ter valor mínimo de R$ 5,00"},
      {100, "Credit", 1, "COM3", "Forma de pagamento PlugPag inválida"},
      {100, "", 1, "COM3", "Forma de pagamento PlugPag inválida"},
      {100, "debit", 2, "COM3", "Débito e voucher devem ser pagos à vista"},
      {100, "voucher", 3, "COM3", "Débito e voucher devem ser pagos à vista"},
      {100, "credit", 1, "COM123456", "Porta COM inválido"},       // 9 characters
      {100, "credit", 1, "CÖM3", "Porta COM inválido"},            // not ASCII
      {100, "credit", 1, std::nullopt, "Informe a porta COM da maquininha"},
      {100, "credit", 1, " \t ", "Informe a porta COM da maquininha"},
      {0.99, "credit", 1, std::nullopt, "Informe a porta COM da maquininha"},  // settings first
  };
  for (const auto& c : cases) {
    Terminal t;
    // The port is the one setting that varies. CÖM3 takes five bytes in UTF-8, so it would fit the
    // nine-byte field and is refused for its character, not for its length.
    t.settings(t.lib_dir().string(), c.port);
    EXPECT_EQ(failure(t.pay(c.amount, c.method, c.installments)), c.text)
        << c.amount << " " << c.method << " " << c.installments;
    // The library creates the log when an export is called, so its absence shows that the refusal
    // came before the first call.
    EXPECT_FALSE(fs::exists(t.lib_dir() / "calls.log")) << c.text;
  }
}

// Payment and check must give the same text here, since both start by reading the same settings.
TEST(PlugPagPayment, SettingsThatAreMissingOrBlank) {
  Terminal t;
  fs::remove(t.data_dir() / "pix_integration.json");
  EXPECT_EQ(failure(t.pay(10, "credit", 1)), "Configure o PagBank primeiro");
  EXPECT_EQ(failure(t.check()), "Configure o PagBank primeiro");
  // The file is valid JSON and even has a library path, yet it counts as not configured.
  write_file(t.data_dir() / "pix_integration.json", "{\"pbDllPath\":\"x\"}");  // no provider
  EXPECT_EQ(failure(t.check()), "Configure o PagBank primeiro");

  // An absent path, an empty one and one of blanks are treated alike. The port is set in all
  // three, so the path is the one thing left to complain about.
  for (std::optional<std::string> path : {std::optional<std::string>(), std::optional<std::string>(""),
                                          std::optional<std::string>("  \t")}) {
    t.settings(path, "COM3");
    EXPECT_EQ(failure(t.pay(10, "credit", 1)), "Selecione a PPPagSeguro.dll");
    EXPECT_EQ(failure(t.check()), "Selecione a PPPagSeguro.dll");
  }
  EXPECT_FALSE(fs::exists(t.lib_dir() / "calls.log"));
}

// Covers how the stored path becomes a library file: it may name the folder or the file, the file
// must exist under the vendor's name, and the companion must lie beside it.
TEST(PlugPagPayment, LibraryPathAndCompanion) {
  const std::string not_found = "PPPagSeguro.dll não encontrada. Selecione a biblioteca oficial do PlugPag.";
  const std::string no_companion = "BTSerial.dll não encontrada na mesma pasta da PPPagSeguro.dll.";
  Terminal t;
  fs::create_directories(t.root() / "empty");
  fs::create_directories(t.root() / "alone");
  fs::copy_file(t.library(), t.root() / "alone" / kLibraryFileName);
  fs::create_directories(t.root() / "garbage");
  // The name is right but the content is not, so this file passes the checks on the path and fails
  // when the loader opens it.
  write_file(t.root() / "garbage" / kLibraryFileName, "MZ this is not a shared library");
  // An empty companion satisfies the check for its presence, so the error seen later is about the
  // library itself.
  write_file(t.root() / "garbage" / kCompanionFileName, "");
  // The vendor's name is required of the file itself, in any case.
  fs::copy_file(t.library(), t.lib_dir() / "outra.dll");
  fs::copy_file(t.library(), t.lib_dir() / "pppagseguro.DLL");
  fs::create_directories(t.root() / "atalho");
  fs::copy_file(t.lib_dir() / kCompanionFileName, t.root() / "atalho" / kCompanionFileName);
  // The link has the required name but its target does not. The refusal expected below shows that
  // the name is judged after links are resolved.
  fs::create_symlink(t.lib_dir() / "outra.dll", t.root() / "atalho" / kLibraryFileName);
  const std::string not_the_library = PLUGPAG_NOT_THE_LIBRARY_TEXT;

  struct Case {
    std::string path, text;  // text empty: the library answers
  } cases[] = {
      {t.lib_dir().string(), ""},
      {t.library().string(), ""},
      {(t.lib_dir() / "." / kLibraryFileName).string(), ""},
      {(t.root() / "nothing" / kLibraryFileName).string(), not_found},
      {(t.root() / "empty").string(), not_found},
      {(t.root() / "alone").string(), no_companion},
      {(t.root() / "alone" / kLibraryFileName).string(), no_companion},
      {(t.lib_dir() / "pppagseguro.DLL").string(), ""},
      {(t.lib_dir() / "outra.dll").string(), not_the_library},
      {(t.root() / "atalho").string(), not_the_library},  // a link by the name to another file
      {(t.root() / "garbage" / kCompanionFileName).string(), not_the_library},
  };
  // Check and payment both run on each path, so the two cannot drift apart in how they find the
  // library.
  for (const auto& c : cases) {
    t.settings(c.path, "COM3");
    Result<Json> check = t.check();
    Result<Json> pay = t.pay(10, "credit", 1);
    if (c.text.empty()) {
      EXPECT_TRUE(check.is_ok()) << c.path << ": " << failure(check);
      EXPECT_TRUE(pay.is_ok()) << c.path << ": " << failure(pay);
    } else {
      EXPECT_EQ(failure(check), c.text) << c.path;
      EXPECT_EQ(failure(pay), c.text) << c.path;
    }
  }

  // A file that is not a library: the loader's own text follows ours.
  t.settings((t.root() / "garbage").string(), "COM3");
  for (const Result<Json>& o : {t.check(), t.pay(10, "credit", 1)}) {
    const std::string prefix = "Não foi possível carregar o PlugPag: ";
    // A search with rfind from position 0 can match at the start alone, so a result of 0 means
    // that the text begins with the prefix.
    ASSERT_EQ(failure(o).rfind(prefix, 0), 0u) << failure(o);
    EXPECT_NE(failure(o).find((t.root() / "garbage" / kLibraryFileName).string()), std::string::npos) << failure(o);
  }
}

// Native code loaded into the host: a library or companion that the page
// could have put in place (in the data folder, or through the host's own file
// commands) is refused before anything is loaded, whatever path or link leads to it.
TEST(PlugPagLibraryOrigin, WhatThePageCouldHaveMadeIsRefusedUnloaded) {
  const std::string refused = PLUGPAG_OUTSIDE_DATA_TEXT;
  // Each row builds one arrangement of files and answers the path to store. The library's content
  // is always a genuine copy, so a refusal can come only from where a file lies or who wrote it.
  struct Case {
    const char* what;
    std::function<std::string(Terminal&)> place;  // answers the pbDllPath to store
  } cases[] = {
      {"a copy in the data folder",
       [](Terminal& t) {
         // Without options, fs::copy makes the target folder and copies the files directly inside
         // the source, which brings the library and its companion.
         fs::copy(t.lib_dir(), t.data_dir() / "PlugPag");
         return (t.data_dir() / "PlugPag").string();
       }},
      {"the data folder itself",
       [](Terminal& t) {
         fs::copy_file(t.library(), t.data_dir() / kLibraryFileName);
         fs::copy_file(t.lib_dir() / kCompanionFileName, t.data_dir() / kCompanionFileName);
         return t.data_dir().string();
       }},
      {"a link outside to a library in the data folder",
       [](Terminal& t) {
         fs::copy_file(t.library(), t.data_dir() / "relatorio.pdf");
         fs::create_directories(t.root() / "atalho");
         // The link lies outside the data folder and has the right name; what counts is that its
         // target is inside.
         fs::create_symlink(t.data_dir() / "relatorio.pdf", t.root() / "atalho" / kLibraryFileName);
         fs::copy_file(t.lib_dir() / kCompanionFileName, t.root() / "atalho" / kCompanionFileName);
         return (t.root() / "atalho").string();
       }},
      {"a companion linked into the data folder",
       [](Terminal& t) {
         write_file(t.data_dir() / kCompanionFileName, "");
         fs::remove(t.lib_dir() / kCompanionFileName);
         // Here the library itself is acceptable and the companion alone leads into the data
         // folder, which is enough to refuse both.
         fs::create_symlink(t.data_dir() / kCompanionFileName, t.lib_dir() / kCompanionFileName);
         return t.lib_dir().string();
       }},
      {"a file the host wrote, by another name",
       [](Terminal& t) {
         fs::create_directories(t.root() / "exportado");
         fs::copy_file(t.library(), t.root() / "exportado" / "relatorio.pdf");
         EXPECT_TRUE(shell::remember_written_file(t.root() / "exportado" / "relatorio.pdf", t.data_dir()).is_ok());
         // The file is recorded under one name and then renamed. The refusal must still hold, so
         // the record has to recognise the file itself and not just its path.
         fs::rename(t.root() / "exportado" / "relatorio.pdf", t.root() / "exportado" / kLibraryFileName);
         fs::copy_file(t.lib_dir() / kCompanionFileName, t.root() / "exportado" / kCompanionFileName);
         return (t.root() / "exportado").string();
       }},
      {"a hard link to a file the host wrote",
       [](Terminal& t) {
         fs::create_directories(t.root() / "ligado");
         fs::copy_file(t.library(), t.root() / "relatorio.pdf");
         EXPECT_TRUE(shell::remember_written_file(t.root() / "relatorio.pdf", t.data_dir()).is_ok());
         // A hard link is a second name for the same file, with no target to resolve, so following
         // links would not reveal where it came from.
         fs::create_hard_link(t.root() / "relatorio.pdf", t.root() / "ligado" / kLibraryFileName);
         fs::copy_file(t.lib_dir() / kCompanionFileName, t.root() / "ligado" / kCompanionFileName);
         return (t.root() / "ligado" / kLibraryFileName).string();
       }},
  };
  for (const auto& c : cases) {
    Terminal t;
    // The files are put in place before the settings are written, because the path to store is
    // what the placing function returns.
    t.settings(c.place(t), "COM3");
    EXPECT_EQ(failure(t.check()), refused) << c.what;
    EXPECT_EQ(failure(t.pay(10, "credit", 1)), refused) << c.what;
    // A library runs its constructor as soon as it is loaded, before any export is called. An
    // empty list therefore shows that the refusal came before loading, which the error text alone
    // could not prove.
    EXPECT_EQ(constructed_in(t.root()), std::vector<std::string>{}) << c.what;
  }
  // The same library where the user installed it loads, and its constructor runs.
  Terminal t;
  // This is the counterpart of the rows above: it shows that loading does leave a log, so the
  // empty lists there mean something.
  ASSERT_TRUE(t.check().is_ok());
  EXPECT_EQ(constructed_in(t.root()), std::vector<std::string>{"PlugPag"});
}

TEST(PlugPagPayment, RelativeLibraryPathIsTakenFromTheCurrentFolder) {
  Terminal t;
  fs::path before = fs::current_path();
  // The current folder belongs to the whole process. It is changed for just these two calls and
  // put back before the expectations; pay waits for its answer, so the path has been used by then.
  fs::current_path(t.root());
  t.settings("PlugPag", "COM3");
  Result<Json> check = t.check();
  Result<Json> pay = t.pay(10, "credit", 1);
  fs::current_path(before);
  EXPECT_TRUE(check.is_ok()) << failure(check);
  EXPECT_TRUE(pay.is_ok()) << failure(pay);
  EXPECT_EQ(t.call_names(), (std::vector<std::string>{"GetVersionLib", "SetVersionName", "InitBTConnection",
                                                       "SimplePaymentTransaction"}));
}

TEST(PlugPagPayment, IdentificationAndLinkRefusals) {
  {
    Terminal t;
    // Any code other than zero from this call ends the payment, positive ones too, and the link to
    // the terminal is never opened.
    t.control({{"setVersionName", 7}});
    EXPECT_EQ(failure(t.pay(10, "credit", 1)), "PlugPag não aceitou a identificação do aplicativo (código 7)");
    EXPECT_EQ(t.call_names(), std::vector<std::string>{"SetVersionName"});
    EXPECT_FALSE(t.library_mapped());
  }
  {
    Terminal t;
    t.settings(t.lib_dir().string(), "  com3 ");
    // The link fails with its own text after the identification has succeeded. The library must be
    // released on this way out as well.
    t.control({{"initBTConnection", -2}});
    // The port as stored, blanks and case included.
    EXPECT_EQ(failure(t.pay(10, "credit", 1)), "Não foi possível conectar à maquininha pela   com3  (código -2)");
    EXPECT_EQ(t.call_names(), (std::vector<std::string>{"SetVersionName", "InitBTConnection"}));
    EXPECT_FALSE(t.library_mapped());
  }
}

TEST(PlugPagPayment, ReturnCodeTexts) {
  // The message from the terminal is trimmed and put after a colon, and when nothing is left the
  // colon goes too. Codes without a text of their own, here -5 and 2, share the general one, so a
  // positive code is a failure as well.
  struct Case {
    int code;
    Json message;
    std::string text;
  } cases[] = {
      {-1003, "", "Maquininha não está pronta (código -1003)"},
      {-1004, " Saldo insuficiente ", "Pagamento recusado: Saldo insuficiente (código -1004)"},
      {-1004, "", "Pagamento recusado (código -1004)"},
      {-1004, "   ", "Pagamento recusado (código -1004)"},
      {-1010, "", "Driver Bluetooth do PlugPag não encontrado (código -1010)"},
      {-1019, "sem sinal", "Falha de comunicação com a maquininha: sem sinal (código -1019)"},
      {-5, "", "Pagamento não aprovado pelo PlugPag (código -5)"},
      {-5, "OPERACAO CANCELADA", "Pagamento não aprovado pelo PlugPag: OPERACAO CANCELADA (código -5)"},
      {2, "", "Pagamento não aprovado pelo PlugPag (código 2)"},
  };
  for (const auto& c : cases) {
    Terminal t;
    t.control({{"payment", c.code}, {"message", c.message}, {"transactionCode", "T1"}});
    EXPECT_EQ(failure(t.pay(10, "credit", 1)), c.text);
    EXPECT_FALSE(t.library_mapped());
  }
}

TEST(PlugPagPayment, ResultTextsAreDecodedAndBounded) {
  Terminal t;
  // The text ends at the zero byte, so X and Y are dropped, and the outer blanks are trimmed. 0xE9
  // and 0xC3 each announce a longer UTF-8 sequence that does not follow, so each becomes one
  // replacement character, EF BF BD, while the bracket after 0xC3 is kept.
  std::vector<int> message = {' ', 'C', 'a', 'f', 0xE9, ' ', 0xC3, 0x28, ' ', 0, 'X', 'Y'};
  // No NUL ends this text, so the reader has to stop at the end of the buffer and still return
  // each S.
  std::string serial(PLUGPAG_RESULT_BUFFER_BYTES - 66687, 'S');  // up to the last byte, unterminated
  t.control({{"messageBytes", message}, {"terminalSerialNumber", serial}});
  Result<Json> o = t.pay(10, "credit", 1);
  ASSERT_TRUE(o.is_ok()) << o.message();
  EXPECT_EQ(o.value()["message"], "Caf\xEF\xBF\xBD \xEF\xBF\xBD(");
  EXPECT_EQ(o.value()["terminalSerialNumber"], serial);
  // Fields the library was not told to fill come back as empty strings, not as null.
  EXPECT_EQ(o.value()["transactionCode"], "");
  EXPECT_EQ(o.value()["hostNsu"], "");
  EXPECT_EQ(o.value()["cardBrand"], "");

  // The same decoding applies to the message of a refused payment: 0xE3 is replaced and the o
  // after it survives.
  t.control({{"payment", -1004}, {"messageBytes", std::vector<int>{'N', 0xE3, 'o'}}});
  EXPECT_EQ(failure(t.pay(10, "credit", 1)), "Pagamento recusado: N\xEF\xBF\xBDo (código -1004)");
}

TEST(PlugPagPayment, MissingExports) {
  // Each variant lacks the export it is named after, and an empty text means that the call should
  // succeed. Check and payment require just the exports they use: without GetVersionLib a payment
  // still works, and without a payment export the check does.
  struct Case {
    std::string variant, check_text, pay_text;
  } cases[] = {
      {"GetVersionLib", "Biblioteca PlugPag incompatível: GetVersionLib ausente", ""},
      {"InitBTConnection", "", "InitBTConnection ausente na biblioteca"},
      {"SetVersionName", "", "SetVersionName ausente na biblioteca"},
      {"SimplePaymentTransaction", "", "SimplePaymentTransaction ausente na biblioteca"},
  };
  for (const auto& c : cases) {
    Terminal t(c.variant);
    Result<Json> check = t.check();
    Result<Json> pay = t.pay(10, "credit", 1);
    if (c.check_text.empty()) EXPECT_TRUE(check.is_ok()) << c.variant << failure(check);
    else EXPECT_EQ(failure(check), c.check_text);
    if (c.pay_text.empty()) {
      EXPECT_TRUE(pay.is_ok()) << c.variant << failure(pay);
    } else {
      EXPECT_EQ(failure(pay), c.pay_text);
      // No export is called when one is missing.
      for (const auto& name : t.call_names()) EXPECT_EQ(name, "GetVersionLib") << c.variant;
    }
    EXPECT_FALSE(t.library_mapped()) << c.variant;
  }
}

TEST(PlugPagCheck, AnswersTheVersionAndReleasesTheLibrary) {
  // The version is trimmed. An empty or null one still counts as available and is answered as an
  // empty string.
  struct Case {
    Json version;
    std::string answer;
  } cases[] = {
      {" 6.1.2\n", R"({"available":true,"version":"6.1.2","message":"PlugPag pronto para uso"})"},
      {"", R"({"available":true,"version":"","message":"PlugPag pronto para uso"})"},
      {nullptr, R"({"available":true,"version":"","message":"PlugPag pronto para uso"})"},
  };
  for (const auto& c : cases) {
    Terminal t;
    t.settings(t.lib_dir().string(), std::nullopt);  // the check needs no port
    t.control({{"version", c.version}});
    Result<Json> o = t.check();
    ASSERT_TRUE(o.is_ok()) << o.message();
    EXPECT_EQ(o.value().dump(), c.answer);
    EXPECT_EQ(t.call_names(), std::vector<std::string>{"GetVersionLib"});
    EXPECT_FALSE(t.library_mapped());
  }
}

// Proves that library_mapped can answer true. Without this, the many tests that expect false would
// pass even if the probe never found anything.
TEST(PlugPagCheck, TheMappingProbeSeesAHeldLibrary) {
  Terminal t;
  // The loader counts references to one file. The check opens and closes its own, and the mapping
  // stays until this handle is closed too.
  auto held = shell::DynamicLibrary::open(t.library());
  ASSERT_TRUE(held.is_ok()) << held.status().diagnostic();
  EXPECT_TRUE(t.library_mapped());
  EXPECT_TRUE(t.check().is_ok());
  EXPECT_TRUE(t.library_mapped());  // a call releases only its own reference
  held->close();
  EXPECT_FALSE(t.library_mapped());
}

// Distinguishes payments that wait on threads of their own from payments that take up the
// runtime's workers, using a library delay of 1500 ms as the yardstick for the time limits below.
TEST(PlugPagConcurrency, SlowPaymentsHoldNoTaskWorkerAndNeverWaitForEachOther) {
  Terminal t;
  // A first payment leaves an idle thread in the blocking pool.
  ASSERT_TRUE(t.pay(10, "credit", 1).is_ok());
  // Gives the thread of the first payment time to become idle, so the burst below starts with a
  // thread ready for reuse.
  std::this_thread::sleep_for(100ms);
  t.control({{"delayMs", 1500}, {"message", "ok"}});
  // One more payment than there are workers: if payments ran on workers, they would fill them all
  // and the check below could not start in time.
  const unsigned payments = shell::Runtime::instance().workers() + 1;
  // The vector gets its full size at once because the callbacks keep references to its elements,
  // and growing it would move them.
  std::vector<std::promise<Result<Json>>> promises(payments);
  std::vector<std::future<Result<Json>>> answers;
  auto started = std::chrono::steady_clock::now();
  for (unsigned i = 0; i < payments; ++i) {
    answers.push_back(promises[i].get_future());
    create_plugpag_payment(t.data_dir(), {10, "credit", 1, "r"},
                           [&p = promises[i]](Result<Json> o) { p.set_value(std::move(o)); });
  }
  // Handing the payments over returns at once.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 500ms);

  // A check started as a task now runs on a free worker while every payment waits.
  std::promise<Result<Json>> check;
  auto check_answer = check.get_future();
  shell::Runtime::instance().spawn([&] { check.set_value(t.check()); });
  // The limit is shorter than the library's delay, so an answer in time must have come while the
  // payments were still waiting.
  ASSERT_EQ(check_answer.wait_for(1000ms), std::future_status::ready);
  EXPECT_TRUE(check_answer.get().is_ok());
  for (auto& a : answers) {
    // Waiting for zero time just polls. It confirms that the check overtook the payments and did
    // not merely follow them.
    EXPECT_NE(a.wait_for(0ms), std::future_status::ready) << "a payment ended before its delay";
  }
  for (auto& a : answers) {
    ASSERT_EQ(a.wait_for(20s), std::future_status::ready);
    Result<Json> o = a.get();
    EXPECT_TRUE(o.is_ok()) << o.message();
  }
  auto elapsed = std::chrono::steady_clock::now() - started;
  EXPECT_GE(elapsed, 1500ms);
  // Even two payments in a row would need 3000 ms, so staying under 2500 ms means that they
  // overlapped.
  EXPECT_LT(elapsed, 2500ms) << "payments ran one after another";
  // Each payment holds its own reference to the same library, and the last one to end must leave
  // none behind.
  EXPECT_FALSE(t.library_mapped());
}

// Through the program: the library path is taken only as the user picked it
// in the host's own dialog, and a shared object the page wrote never loads.
TEST(PlugPagCommands, OnlyALibraryTheUserPickedOutsideTheDataFolderIsLoaded) {
  Terminal t;
  const std::string picked = "Escolha a PPPagSeguro.dll pelo botão Selecionar.";
  fs::path other = t.root() / "Outra";
  // The copy is made before anything has been loaded, so no constructor log comes along and a
  // later log in this folder can come only from a load there.
  fs::copy(t.lib_dir(), other);
  fs::path queue = t.root() / "dialogos.json";
  // Each dialog the host opens takes its answer from this queue. Both entries are the same path,
  // so what differs between the two dialogs is the filter they were opened with.
  write_file(queue, Json::array({(other / kLibraryFileName).string(), (other / kLibraryFileName).string()}).dump());
  testing::HostProcess host(t.data_dir(), {{"QUINTAVO_DIALOG_QUEUE", queue.string()}});
  // Saves as the page would, with the path alone varying, so a refusal can be put down to the
  // path.
  auto save = [&](const Json& path) {
    return host.invoke("save_pix_integration",
                       {{"config", {{"provider", "none"}, {"pbPlugpagEnabled", true}, {"pbComPort", "COM3"}, {"pbDllPath", path}}}});
  };
  const std::string stored = read_file(t.data_dir() / "pix_integration.json");

  // A path the dialog never answered, or answered for another filter: refused, nothing written.
  EXPECT_EQ(save((other / kLibraryFileName).string()).error(), picked);
  auto as_pdf = host.invoke("shell:dialog.open", {{"filters", Json::array({{{"name", "PDF"}, {"extensions", {"pdf"}}}})}});
  ASSERT_TRUE(as_pdf.ok()) << as_pdf.error();
  EXPECT_EQ(save((other / kLibraryFileName).string()).error(), picked);
  // The refused saves must leave the settings file unchanged, byte for byte.
  EXPECT_EQ(read_file(t.data_dir() / "pix_integration.json"), stored);
  // The stored path, and an empty one, save as before.
  EXPECT_TRUE(save(t.lib_dir().string()).ok());
  EXPECT_TRUE(save(nullptr).ok());
  // Saving null has replaced the stored path, so the same folder now needs a dialog like any
  // other.
  EXPECT_EQ(save(t.lib_dir().string()).error(), picked) << "no longer the stored one";

  // This filter offers the library's kind alone, and the answer has the library's name, so the
  // path may now be saved. The extension is in capitals, which must not matter.
  auto chosen = host.invoke("shell:dialog.open",
                            {{"multiple", false}, {"filters", Json::array({{{"name", "Biblioteca oficial PlugPag"}, {"extensions", {"DLL"}}}})}});
  ASSERT_TRUE(chosen.ok()) << chosen.error();
  EXPECT_EQ(chosen.value(), (other / kLibraryFileName).string());
  auto saved = save((other / kLibraryFileName).string());
  ASSERT_TRUE(saved.ok()) << saved.error();
  auto check = host.invoke("check_plugpag");
  ASSERT_TRUE(check.ok()) << check.error();
  // The loading happens in the host process, so the constructor log is the evidence: the picked
  // copy ran and the one in the first folder did not.
  EXPECT_EQ(constructed_in(t.root()), std::vector<std::string>{"Outra"});

  // The page's own shared object: a companion made by the SQL bridge, the
  // library by the binary export, in the data folder and outside it.
  ASSERT_TRUE(host.invoke("shell:sql.load", {{"db", "sqlite:BTSerial.dll"}}).ok());
  ASSERT_TRUE(fs::exists(t.data_dir() / kCompanionFileName));
  const std::string library = base64(read_file(t.library()));
  fs::create_directories(t.root() / "exportado");
  write_file(t.root() / "exportado" / kCompanionFileName, "");
  // The first destination is ruled out by its place. The second lies outside the data folder, and
  // there the refusal rests on the host having written the file.
  for (const fs::path& dest : {t.data_dir() / "relatorio.pdf", t.root() / "exportado" / "relatorio.pdf"}) {
    auto exported = host.invoke("export_binary_file", {{"dest", dest.string()}, {"base64Contents", library}});
    ASSERT_TRUE(exported.ok()) << exported.error();
    EXPECT_EQ(save(dest.string()).error(), picked) << dest;
    // Writes the settings directly, past the save command that has just refused, so the loading
    // commands are tested on their own. The file is still named as a PDF, yet the origin is the
    // reason given, so it is checked before the name.
    t.settings(dest.string(), "COM3");  // as a settings file could hold it
    EXPECT_EQ(host.invoke("check_plugpag").error(), PLUGPAG_OUTSIDE_DATA_TEXT) << dest;
    EXPECT_EQ(host.invoke("create_plugpag_payment",
                          {{"amount", 10}, {"method", "credit"}, {"installments", 1}, {"reference", "x"}})
                  .error(),
              PLUGPAG_OUTSIDE_DATA_TEXT)
        << dest;
  }
  EXPECT_EQ(constructed_in(t.root()), std::vector<std::string>{"Outra"});
}

// Through the program, across a restart: the page's own export, picked in a
// dialog that offered more than the library, or the library's kind alone but
// not under its name, is never stored; kept in the settings anyway and given
// the library's name, it is refused in that run and in the next, which reads
// the record of written files from the data folder.
TEST(PlugPagCommands, AFileThePageWroteIsRefusedBeforeAndAfterARestart) {
  Terminal t;
  const std::string picked = "Escolha a PPPagSeguro.dll pelo botão Selecionar.";
  const fs::path folder = t.root() / "pasta";
  const fs::path pdf = folder / "relatorio.pdf";
  fs::create_directories(folder);
  write_file(folder / kCompanionFileName, "");
  const fs::path queue = t.root() / "dialogos.json";
  write_file(queue, Json::array({pdf.string(), pdf.string()}).dump());
  const Json pay_args = {{"amount", 10}, {"method", "credit"}, {"installments", 1}, {"reference", "x"}};
  {
    testing::HostProcess host(t.data_dir(), {{"QUINTAVO_DIALOG_QUEUE", queue.string()}});
    auto exported = host.invoke("export_binary_file", {{"dest", pdf.string()}, {"base64Contents", base64(read_file(t.library()))}});
    ASSERT_TRUE(exported.ok()) << exported.error();
    // Neither dialog may vouch for the path: the first offers PDF files as well, and the second
    // offers DLL files alone but its answer is not named as the library.
    for (const Json& extensions : {Json::array({"pdf", "dll"}), Json::array({"dll"})}) {
      auto answered = host.invoke("shell:dialog.open",
                                  {{"filters", Json::array({{{"name", "Relatório PDF"}, {"extensions", extensions}}})}});
      ASSERT_TRUE(answered.ok()) << answered.error();
      EXPECT_EQ(answered.value(), pdf.string());
      auto saved = host.invoke("save_pix_integration",
                               {{"config", {{"provider", "none"}, {"pbPlugpagEnabled", true}, {"pbComPort", "COM3"}, {"pbDllPath", pdf.string()}}}});
      EXPECT_EQ(saved.error(), picked) << extensions.dump();
    }
    t.settings(pdf.string(), "COM3");  // as a settings file could hold it
    EXPECT_EQ(host.invoke("check_plugpag").error(), PLUGPAG_OUTSIDE_DATA_TEXT);
    // Renaming removes the last objection to the name, so from here on the refusal rests on the
    // record of written files.
    fs::rename(pdf, folder / kLibraryFileName);  // the same file under the vendor's name
    t.settings(folder.string(), "COM3");
    EXPECT_EQ(host.invoke("check_plugpag").error(), PLUGPAG_OUTSIDE_DATA_TEXT);
  }
  ASSERT_TRUE(fs::exists(shell::written_files_record(t.data_dir())));
  {
    // A new process has no memory of the export, so the refusals here must come from the record on
    // disk.
    testing::HostProcess host(t.data_dir());
    EXPECT_EQ(host.invoke("check_plugpag").error(), PLUGPAG_OUTSIDE_DATA_TEXT);
    EXPECT_EQ(host.invoke("create_plugpag_payment", pay_args).error(), PLUGPAG_OUTSIDE_DATA_TEXT);
  }
  EXPECT_EQ(constructed_in(t.root()), std::vector<std::string>{});
  // The user's own copy of the library in that folder loads.
  fs::remove(folder / kLibraryFileName);
  // The path and content are the same as those refused before, but this is a new file that the
  // host did not write, so the record must not apply to it.
  fs::copy_file(t.library(), folder / kLibraryFileName);
  testing::HostProcess host(t.data_dir());
  auto check = host.invoke("check_plugpag");
  EXPECT_TRUE(check.ok()) << check.error();
  EXPECT_EQ(constructed_in(t.root()), std::vector<std::string>{"pasta"});
}

// Through the program: the page's calls over the loopback transport.
TEST(PlugPagCommands, ASlowPaymentDelaysNeitherAStatusCheckNorAPointCheckNorASyncCommand) {
  // The payment runs in the host while the test sends other commands, which shows that one slow
  // call into the library does not hold up the rest.
  Terminal t;
  t.control({{"delayMs", 1500}, {"message", "APROVADA"}, {"cardBrand", "MASTERCARD"}});
  testing::HostProcess host(t.data_dir());
  auto started = std::chrono::steady_clock::now();
  // The call blocks until the payment is answered, so it needs a thread of its own. Asking for
  // async also makes the later poll meaningful, since a deferred task would never report a
  // timeout.
  auto payment = std::async(std::launch::async, [&] {
    return host.invoke("create_plugpag_payment",
                       {{"amount", 25.5}, {"method", "credit"}, {"installments", 1}, {"reference", "x1"}});
  });
  // The third logged call is the payment itself, written on entry and before the delay. Starting
  // sooner could let the other commands finish before the library was busy.
  while (t.call_names().size() < 3) {  // wait until the payment is inside the library
    ASSERT_LT(std::chrono::steady_clock::now() - started, 5s);
    std::this_thread::sleep_for(10ms);
  }
  auto timed = [&](const std::string& cmd, const Json& args = Json::object()) {
    auto before = std::chrono::steady_clock::now();
    auto answer = host.invoke(cmd, args);
    // The limit is less than half of the payment's delay, so a command that waited for the payment
    // to end would exceed it.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 700ms) << cmd;
    return answer;
  };
  auto check = timed("check_plugpag");
  ASSERT_TRUE(check.ok()) << check.error();
  // The control file sets no version, so this is the one the test library gives by itself.
  EXPECT_EQ(check.value().dump(), R"({"available":true,"version":"9.9.9-teste","message":"PlugPag pronto para uso"})");
  auto point = timed("check_mp_point_order", {{"orderId", "ORD-1"}});
  EXPECT_FALSE(point.ok());  // no Point token is set: answered at once, without the payment
  EXPECT_EQ(point.error(), "Access Token do Mercado Pago não configurado");
  auto sync = timed("get_ifood_integration");
  ASSERT_TRUE(sync.ok()) << sync.error();
  EXPECT_TRUE(sync.value().is_null());
  // The payment is still running after the three commands, so each of them was answered while the
  // library was busy.
  EXPECT_EQ(payment.wait_for(0ms), std::future_status::timeout) << "the payment ended before its delay";

  auto paid = payment.get();
  ASSERT_TRUE(paid.ok()) << paid.error();
  EXPECT_EQ(paid.value().dump(), R"({"approved":true,"message":"APROVADA","transactionCode":"","hostNsu":"",)"
                                 R"("cardBrand":"MASTERCARD","terminalSerialNumber":""})");
  // The payment had logged its three calls before the check began, so it keeps index 2 although
  // the log has grown since.
  EXPECT_EQ(t.calls()[2]["value"], field_hex("2550", 33));

  // Each half would be 12.75, above the minimum, so the rule against debit instalments is the one
  // that refuses. Its text must reach the page unchanged.
  auto refused = host.invoke("create_plugpag_payment",
                             {{"amount", 25.5}, {"method", "debit"}, {"installments", 2}, {"reference", "x2"}});
  EXPECT_EQ(refused.error(), "Débito e voucher devem ser pagos à vista");
}

}  // namespace
}  // namespace quintavo::plugpag
