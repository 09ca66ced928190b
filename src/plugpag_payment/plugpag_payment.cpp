/*
 * Takes card payments on a PagBank terminal, or asks the vendor's library for its version, and
 * answers with JSON or a failure text. Both commands read the stored settings, resolve and check
 * the library path, load the library and look up its functions by name. A payment is validated and
 * packed into fixed-width fields before anything is loaded; then the application is identified,
 * the terminal connected and the transaction run, in that order. The answer is cut out of one
 * large result buffer at fixed offsets.
 */
#include "plugpag_payment/plugpag_payment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "shell/dynlib/dynlib.h"
#include "shell/file_origins.h"
#include "payment_settings/pix_integration.h"
#include "shell/runtime.h"
#include "shell/text/ascii_case.h"
#include "shell/text/decimal_rounding.h"
#include "shell/text/utf8.h"
#include "shell/text/white_space.h"

namespace quintavo::plugpag {
namespace {

namespace fs = std::filesystem;
using shell::is_blank;
using shell::Result;
using shell::Status;
using shell::trim_white_space;

// The vendor's exports: C calling convention, 32-bit signed integers, every
// text the address of a fixed-width field.
using GetVersionLibFn = const char*();
using SetVersionNameFn = std::int32_t(char* name, char* version);
using InitBTConnectionFn = std::int32_t(char* port);
using SimplePaymentTransactionFn = std::int32_t(std::int32_t type, std::int32_t installment_type,
                                                std::int32_t installments, char* value,
                                                char* reference, char* result);

// Byte positions of the texts in the result buffer. Each must stay below
// PLUGPAG_RESULT_BUFFER_BYTES: buffer_text subtracts it from the buffer size, and a larger one
// would wrap round to a huge limit.
constexpr std::size_t kMessageOffset = 65543;
constexpr std::size_t kTransactionCodeOffset = 66567;
constexpr std::size_t kHostNsuOffset = 66620;
constexpr std::size_t kCardBrandOffset = 66633;
constexpr std::size_t kTerminalSerialOffset = 66687;

// The widths include the closing NUL, so a port has room for 8 characters and a value for 32.
constexpr std::size_t kValueWidth = 33;
constexpr std::size_t kReferenceWidth = 11;
constexpr std::size_t kPortWidth = 9;
constexpr std::size_t kVersionWidth = 11;
constexpr std::size_t kNameWidth = 26;
// One less than kReferenceWidth, so what reference_text returns fits its field; change the two
// together.
constexpr std::size_t kReferenceChars = 10;

constexpr const char* kNoSettings = "Configure o PagBank primeiro";
constexpr const char* kNoLibraryPath = "Selecione a PPPagSeguro.dll";

// A fixed-width text field: the text from the first byte, NUL bytes after it,
// at least one of them.
template <std::size_t Width>
struct Field {
  // The zeroing here supplies the closing NUL, since fill_field copies only the text itself.
  std::array<char, Width> bytes{};
  char* data() { return bytes.data(); }
};

// Refuses a text that leaves no room for the NUL or holds a non-ASCII byte. Both checks come
// before the copy, so a refused text leaves the field untouched. The cast matters because a plain
// char may be signed and would then never reach 0x80.
template <std::size_t Width>
bool fill_field(std::string_view text, Field<Width>& field) {
  if (text.size() > Width - 1) return false;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  std::memcpy(field.bytes.data(), text.data(), text.size());
  return true;
}

std::string invalid_field_text(std::string_view label) { return std::string(label) + " inválido"; }

// The amount (at least 1.00 here) in centavos, rounded as the page rounds it,
// limited to the largest unsigned 64-bit value.
std::string centavos_text(double amount) {
  static const std::string kLargest = std::to_string(std::numeric_limits<std::uint64_t>::max());
  std::string digits = shell::two_decimal_text(amount);
  // Removes the decimal separator, third from the end: "1234.50" becomes "123450".
  digits.erase(digits.size() - 3, 1);
  // Drops leading zeros but keeps the last digit, so "000" would become "0" and not an empty text.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  // Without leading zeros the longer number is the larger, and numbers of equal length compare
  // correctly as text. No conversion to an integer is needed, so none can overflow.
  if (digits.size() > kLargest.size() || (digits.size() == kLargest.size() && digits > kLargest)) return kLargest;
  return digits;
}

// Keeps the first ten ASCII letters and digits and skips the rest: "PED-2024/000123" becomes
// "PED2024000". A reference with none of them gives an empty text, which fill_field accepts.
std::string reference_text(std::string_view reference) {
  std::string out;
  for (char c : reference) {
    if (out.size() == kReferenceChars) break;
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (alnum) out += c;
  }
  return out;
}

// Trims and upper-cases the stored port, so " com3 " becomes "COM3". Only ASCII letters change;
// other characters are left for fill_field to judge.
std::string port_text(std::string_view stored) {
  std::string out(trim_white_space(stored));
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Codes not listed share the general text; code_suffix puts the number itself in the message, so
// they can still be told apart.
std::string return_code_text(std::int32_t code) {
  switch (code) {
    case -1003: return "Maquininha não está pronta";
    case -1004: return "Pagamento recusado";
    case -1010: return "Driver Bluetooth do PlugPag não encontrado";
    case -1019: return "Falha de comunicação com a maquininha";
    default: return "Pagamento não aprovado pelo PlugPag";
  }
}

std::string code_suffix(std::int32_t code) { return " (código " + std::to_string(code) + ")"; }

// The limit is the end of the buffer, not of the single field: 66753 - 66687 = 66 bytes for the
// terminal serial. A text normally ends at its NUL.
std::string buffer_text(const std::array<char, PLUGPAG_RESULT_BUFFER_BYTES>& buffer, std::size_t offset) {
  return c_string_to_trimmed(buffer.data() + offset, buffer.size() - offset);
}

// Whether `file` lies inside `folder` (both with their links resolved).
bool inside(const fs::path& file, const fs::path& folder) {
  // A file outside the folder gives a relative path that starts with "..", and one with no
  // relative path, such as on another drive, gives an empty one. Comparing whole path parts keeps
  // "/data2/x" from counting as inside "/data".
  fs::path rel = file.lexically_relative(folder);
  return !rel.empty() && *rel.begin() != "..";
}

// Resolves and loads the library; the loader's own text follows ours.
Result<shell::DynamicLibrary> load_plugpag_library(const std::string& pb_dll_path, const fs::path& data_dir) {
  auto path = resolve_plugpag_dll(pb_dll_path, data_dir);
  if (!path.is_ok()) return path.status();
  auto library = shell::DynamicLibrary::open(*path);
  if (!library.is_ok()) return Status::failure("Não foi possível carregar o PlugPag: " + library.status().detail());
  return library;
}

}  // namespace

Json to_json(const PlugPagStatus& status) {
  return Json{{"available", status.available}, {"version", status.version}, {"message", status.message}};
}

Json to_json(const PlugPagPaymentResult& r) {
  return Json{{"approved", r.approved},
              {"message", r.message},
              {"transactionCode", r.transaction_code},
              {"hostNsu", r.host_nsu},
              {"cardBrand", r.card_brand},
              {"terminalSerialNumber", r.terminal_serial_number}};
}

std::string c_string_to_trimmed(const char* text, std::size_t limit) {
  if (!text) return {};
  // The loop tests the limit before it reads a byte, so a text without a NUL is not read beyond
  // it.
  std::size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return std::string(trim_white_space(shell::repair_utf8(std::string_view(text, length))));
}

Result<fs::path> resolve_plugpag_dll(const std::string& pb_dll_path, const fs::path& data_dir) {
  std::error_code ec;
  // Loaded by absolute path only, so the loader never searches for it.
  fs::path path = fs::absolute(fs::path(pb_dll_path), ec);
  if (ec) path = fs::path(pb_dll_path);
  // The setting may name the folder instead of the file.
  if (fs::is_directory(path, ec)) path /= kLibraryFileName;
  if (!fs::exists(path, ec))
    return Status::failure("PPPagSeguro.dll não encontrada. Selecione a biblioteca oficial do PlugPag.");
  fs::path companion = path.parent_path() / kCompanionFileName;
  if (!fs::exists(companion, ec))
    return Status::failure("BTSerial.dll não encontrada na mesma pasta da PPPagSeguro.dll.");
  // Native code runs in the host once loaded: neither file may be one the
  // page could have made, in the data folder or through an export.
  fs::path library = fs::canonical(path, ec);
  if (ec) library = path;
  // The companion is resolved separately, because it may be a link to somewhere else even when the
  // library is not.
  fs::path real_companion = fs::canonical(companion, ec);
  if (ec) real_companion = companion;
  // weakly_canonical also accepts a folder that does not exist yet. Links must be resolved on this
  // side too, or the comparison in inside would set a real path against a linked one.
  fs::path data = fs::weakly_canonical(fs::absolute(data_dir, ec), ec);
  for (const fs::path& file : {library, real_companion})
    if ((!data.empty() && inside(file, data)) || shell::written_by_host(file, data_dir))
      return Status::failure(PLUGPAG_OUTSIDE_DATA_TEXT);
  // Only the vendor's file, by its own name: no other file is taken for it,
  // whatever link leads there.
  if (shell::ascii_lower(library.filename().string()) != shell::ascii_lower(kLibraryFileName))
    return Status::failure(PLUGPAG_NOT_THE_LIBRARY_TEXT);
  // The resolved path goes back to the caller, so loading uses the path that was checked and not
  // the link that led to it.
  return library;
}

Result<Json> plugpag_status(const std::string& pb_dll_path, const fs::path& data_dir) {
  auto loaded = load_plugpag_library(pb_dll_path, data_dir);
  if (!loaded.is_ok()) return loaded.status();
  shell::DynamicLibrary& library = *loaded;
  auto* get_version = library.function<GetVersionLibFn>("GetVersionLib");
  if (!get_version) return Status::failure("Biblioteca PlugPag incompatível: GetVersionLib ausente");
  PlugPagStatus status;
  status.version = c_string_to_trimmed(get_version());  // copied while the library is loaded
  status.message = "PlugPag pronto para uso";
  // No library function may be called after this; the status holds its own copy of the version.
  library.close();
  return to_json(status);
}

Result<Json> run_plugpag_payment(const std::string& pb_dll_path, const std::string& pb_com_port,
                                 const PlugPagPaymentRequest& request, const fs::path& data_dir) {
  const double amount = request.amount;
  const std::uint32_t count = request.installments;
  // NaN compares false with everything, so amount < 1.0 alone would let it through to
  // centavos_text.
  if (!std::isfinite(amount) || amount < 1.0)
    return Status::failure("O PagBank aceita cobranças PlugPag a partir de R$ 1,00");
  if (count < 1 || count > 12) return Status::failure("Escolha entre 1 e 12 parcelas");
  // 60.00 in 12 parts is exactly 5.00 and passes; 59.99 in 12 is about 4.999 and is refused. The
  // check on count above also rules out a division by zero.
  if (count >= 2 && amount / static_cast<double>(count) < 5.0)
    return Status::failure("Cada parcela deve ter valor mínimo de R$ 5,00");
  std::int32_t transaction_type = 0;
  if (request.method == "credit") transaction_type = 1;
  else if (request.method == "debit") transaction_type = 2;
  else if (request.method == "voucher") transaction_type = 3;
  else return Status::failure("Forma de pagamento PlugPag inválida");
  // Only credit, type 1, may be split into instalments.
  if (transaction_type != 1 && count != 1)
    return Status::failure("Débito e voucher devem ser pagos à vista");
  const std::int32_t installment_type = count == 1 ? 1 : 2;

  // The library receives the bare addresses of these fields, so they must live until the last call
  // returns.
  Field<kValueWidth> value;
  Field<kReferenceWidth> reference;
  Field<kPortWidth> port;
  Field<kVersionWidth> version;
  Field<kNameWidth> name;
  // All fields are filled before the library is loaded, so an amount or port that does not fit is
  // refused without running any native code.
  if (!fill_field(centavos_text(amount), value)) return Status::failure(invalid_field_text("Valor"));
  if (!fill_field(reference_text(request.reference), reference))
    return Status::failure(invalid_field_text("Referência"));
  if (!fill_field(port_text(pb_com_port), port)) return Status::failure(invalid_field_text("Porta COM"));
  if (!fill_field(kApplicationVersion, version)) return Status::failure(invalid_field_text("Versão"));
  if (!fill_field(kApplicationName, name)) return Status::failure(invalid_field_text("Nome"));

  auto loaded = load_plugpag_library(pb_dll_path, data_dir);
  if (!loaded.is_ok()) return loaded.status();
  // The function pointers below are valid only while this library stays loaded, so loaded has to
  // remain in scope until the payment is over.
  shell::DynamicLibrary& library = *loaded;
  auto* init_bt = library.function<InitBTConnectionFn>("InitBTConnection");
  if (!init_bt) return Status::failure("InitBTConnection ausente na biblioteca");
  auto* set_version = library.function<SetVersionNameFn>("SetVersionName");
  if (!set_version) return Status::failure("SetVersionName ausente na biblioteca");
  // All three functions are looked up before the first is called; a library lacking one is refused
  // before it reaches the terminal.
  auto* pay = library.function<SimplePaymentTransactionFn>("SimplePaymentTransaction");
  if (!pay) return Status::failure("SimplePaymentTransaction ausente na biblioteca");

  // Each of the three calls reports success with 0; any other value ends the payment here and is
  // shown to the user.
  if (std::int32_t r = set_version(name.data(), version.data()); r != 0)
    return Status::failure("PlugPag não aceitou a identificação do aplicativo" + code_suffix(r));
  if (std::int32_t r = init_bt(port.data()); r != 0)
    return Status::failure("Não foi possível conectar à maquininha pela " + pb_com_port + code_suffix(r));

  // Kept on the heap because more than 66,000 bytes is a lot for a thread's stack. The zero fill
  // makes any text the library leaves unwritten read as empty.
  auto buffer = std::make_unique<std::array<char, PLUGPAG_RESULT_BUFFER_BYTES>>();
  buffer->fill(0);
  std::int32_t rc = pay(transaction_type, installment_type, static_cast<std::int32_t>(count),
                        value.data(), reference.data(), buffer->data());
  // Read before the return code is checked, because a failure text includes it as well.
  std::string message = buffer_text(*buffer, kMessageOffset);
  if (rc != 0) {
    // Code -1004 with the message "X" gives "Pagamento recusado: X (código -1004)".
    std::string text = return_code_text(rc);
    if (!message.empty()) text += ": " + message;
    return Status::failure(text + code_suffix(rc));
  }
  // Only return code 0 gets this far, so approved keeps its default of true; refusals leave as a
  // failure status, not as approved = false.
  PlugPagPaymentResult result;
  result.message = std::move(message);
  result.transaction_code = buffer_text(*buffer, kTransactionCodeOffset);
  result.host_nsu = buffer_text(*buffer, kHostNsuOffset);
  result.card_brand = buffer_text(*buffer, kCardBrandOffset);
  result.terminal_serial_number = buffer_text(*buffer, kTerminalSerialOffset);
  return to_json(result);
}

Result<Json> check_plugpag(const fs::path& data_dir) {
  auto settings = payment_settings::load_pix_integration(data_dir);
  if (!settings) return Status::failure(kNoSettings);
  if (!settings->pb_dll_path || is_blank(*settings->pb_dll_path)) return Status::failure(kNoLibraryPath);
  return plugpag_status(*settings->pb_dll_path, data_dir);
}

Result<Json> pay_with_plugpag(const fs::path& data_dir, const PlugPagPaymentRequest& request) {
  auto settings = payment_settings::load_pix_integration(data_dir);
  if (!settings) return Status::failure(kNoSettings);
  if (!settings->pb_dll_path || is_blank(*settings->pb_dll_path)) return Status::failure(kNoLibraryPath);
  // Only a payment needs the port; check_plugpag works without one.
  if (!settings->pb_com_port || is_blank(*settings->pb_com_port))
    return Status::failure("Informe a porta COM da maquininha");
  // An exception from the payment becomes an ordinary failure, so create_plugpag_payment can still
  // pass an answer to done.
  try {
    return run_plugpag_payment(*settings->pb_dll_path, *settings->pb_com_port, request, data_dir);
  } catch (const std::exception& e) {
    return Status::failure(std::string("Falha ao executar o PlugPag: ") + e.what());
  } catch (...) {
    return Status::failure("Falha ao executar o PlugPag: erro desconhecido");
  }
}

void create_plugpag_payment(const fs::path& data_dir, PlugPagPaymentRequest request,
                            std::function<void(Result<Json>)> done) {
  // The task can outlive this call, so it takes its own copy of data_dir, which is only a
  // reference here, and takes over request and done.
  shell::Runtime::instance().spawn_blocking(
      [data_dir, request = std::move(request), done = std::move(done)] { done(pay_with_plugpag(data_dir, request)); });
}

}  // namespace quintavo::plugpag
