#pragma once
// Card payments on a PagBank terminal through the vendor's library
// ("PPPagSeguro.dll" with "BTSerial.dll" beside it), loaded for the length of
// one command and released at its end.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "shell/json.h"
#include "shell/status.h"

namespace quintavo::plugpag {

inline constexpr std::size_t PLUGPAG_RESULT_BUFFER_BYTES = 66753;
inline constexpr const char* kLibraryFileName = "PPPagSeguro.dll";
inline constexpr const char* kCompanionFileName = "BTSerial.dll";
// How the program introduces itself to the library (its own fixed version).
inline constexpr const char* kApplicationName = "Quintavo";
inline constexpr const char* kApplicationVersion = "1.1.36";

struct PlugPagStatus {
  bool available = true;
  std::string version;
  std::string message;
};

struct PlugPagPaymentResult {
  bool approved = true;
  std::string message;
  std::string transaction_code;
  std::string host_nsu;
  std::string card_brand;
  std::string terminal_serial_number;
};

Json to_json(const PlugPagStatus& status);
Json to_json(const PlugPagPaymentResult& result);

struct PlugPagPaymentRequest {
  double amount = 0;
  std::string method;
  std::uint32_t installments = 0;
  std::string reference;
};

// Refusal of a library or companion that the page could have put there.
inline constexpr const char* PLUGPAG_OUTSIDE_DATA_TEXT =
    "A biblioteca do PlugPag precisa vir do pacote oficial do PagBank, fora da pasta de dados do Quintavo.";

// Refusal of a file that is not named as the vendor's library.
inline constexpr const char* PLUGPAG_NOT_THE_LIBRARY_TEXT =
    "O arquivo escolhido não é a PPPagSeguro.dll. Selecione a biblioteca oficial do PlugPag.";

// From the stored library path: the library file's absolute path with its
// links resolved, or the failure text when it or its companion is missing,
// when either lies inside `data_dir` or is one the host's own file commands
// wrote (in this run or in the record of `data_dir`), or when the file is not
// named PPPagSeguro.dll (compared without case); nothing is loaded then.
shell::Result<std::filesystem::path> resolve_plugpag_dll(const std::string& pb_dll_path,
                                                         const std::filesystem::path& data_dir);

// Loads the library, asks its version and releases it.
shell::Result<Json> plugpag_status(const std::string& pb_dll_path, const std::filesystem::path& data_dir);

// The blocking payment: validation, fields, the three library calls.
shell::Result<Json> run_plugpag_payment(const std::string& pb_dll_path, const std::string& pb_com_port,
                                        const PlugPagPaymentRequest& request, const std::filesystem::path& data_dir);

// The two commands read `pbDllPath` and `pbComPort` of the payment settings
// afresh on every call.

// check_plugpag: runs on the calling thread.
shell::Result<Json> check_plugpag(const std::filesystem::path& data_dir);

// One payment on the calling thread, which waits for the terminal (a thread
// of the blocking pool): reads the settings, then runs the payment.
shell::Result<Json> pay_with_plugpag(const std::filesystem::path& data_dir, const PlugPagPaymentRequest& request);

// create_plugpag_payment: hands pay_with_plugpag to the runtime's blocking
// pool and returns; `done` is called once, from that pool, with the answer.
void create_plugpag_payment(const std::filesystem::path& data_dir, PlugPagPaymentRequest request,
                            std::function<void(shell::Result<Json>)> done);

// A NUL-terminated text as UTF-8 (invalid sequences become U+FFFD), trimmed;
// null gives the empty text. `limit` bounds the bytes read.
std::string c_string_to_trimmed(const char* text, std::size_t limit = SIZE_MAX);

}  // namespace quintavo::plugpag
