/*
 * Turns errno values and SQLite result codes into a Status with a Portuguese message and a
 * technical detail. Database failures that come with an errno go through the same errno table as
 * plain file failures, so both read alike; the SQLite table serves the rest. Paths pass through
 * display_path before they enter either text.
 */
#include "shell/file_error/file_error.h"

#include <sqlite3.h>

#include <cerrno>
#include <system_error>

#include "shell/text/utf8.h"

namespace quintavo::shell {
namespace {

// What happened, in the user's words, for the failures that have no message of their own.
std::string what_happened(int error_number) {
  switch (error_number) {
    case EISDIR: return "é uma pasta, não um arquivo";
    case ENOTDIR: return "uma parte do caminho não é uma pasta";
    case EROFS: return "o disco só permite leitura";
    case ENAMETOOLONG: return "o nome é longo demais";
    case EEXIST: return "já existe";
    case EBUSY:
    case ETXTBSY: return "está em uso";
    case EIO: return "erro de leitura ou gravação no disco";
    case ELOOP: return "atalhos demais no caminho";
    case EMFILE:
    case ENFILE: return "arquivos abertos demais";
    case ENXIO:
    case ENODEV: return "o dispositivo não está disponível";
    case EXDEV: return "o destino está em outro disco";
    case ENOTEMPTY: return "a pasta não está vazia";
    case EINVAL: return "operação inválida para este arquivo";
    default: return "erro do sistema " + std::to_string(error_number);
  }
}

}  // namespace

std::string system_text(int error_number) { return std::error_code(error_number, std::generic_category()).message(); }

// A Linux path is raw bytes that need not be UTF-8, hence the repair.
std::string display_path(const std::filesystem::path& path) { return repair_utf8(path.native()); }

Status file_failure(int error_number, const std::filesystem::path& path) {
  const std::string name = display_path(path);
  std::string message;
  switch (error_number) {
    case ENOENT: message = "Arquivo não encontrado: " + name; break;
    case EACCES:
    case EPERM: message = "Sem permissão para acessar " + name; break;
    case ENOSPC:
    case EDQUOT: message = "Disco cheio ao gravar " + name; break;
    case EFBIG: message = "Arquivo grande demais: " + name; break;
    case EILSEQ: message = "O arquivo não está em UTF-8: " + name; break;
    default: message = "Falha ao acessar " + name + ": " + what_happened(error_number);
  }
  return Status::failure(std::move(message), name + ": " + system_text(error_number));
}

Status database_file_failure(int extended_code, int system_errno, const std::string& engine_text,
                             const std::filesystem::path& path) {
  // The low byte of an extended code is its primary code: SQLITE_IOERR_READ is 266, and 266 & 0xFF
  // gives 10, SQLITE_IOERR.
  int primary = extended_code & 0xFF;
  bool io = primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN ||
            primary == SQLITE_READONLY || primary == SQLITE_PERM;
  // The errno says more than the engine's code: SQLITE_CANTOPEN with EACCES reads as missing
  // permission, not as a file that could not be opened. For codes outside this group, such as
  // SQLITE_BUSY, the errno is ignored.
  if (io && system_errno != 0) {
    Status status = file_failure(system_errno, path);
    return Status::failure(status.message(), status.detail() + " (" + engine_text + ")");
  }
  const std::string name = display_path(path);
  if (primary == SQLITE_FULL) return Status::failure("Disco cheio ao gravar " + name, name + ": " + engine_text);
  std::string what;
  switch (primary) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: what = "não é um banco de dados íntegro"; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: what = "o banco de dados está em uso por outro programa"; break;
    // Reached only when the errno is zero, as are the other file codes below.
    case SQLITE_READONLY:
    case SQLITE_PERM: return Status::failure("Sem permissão para acessar " + name, name + ": " + engine_text);
    case SQLITE_CANTOPEN: what = "não foi possível abrir o arquivo"; break;
    // SQLITE_IOERR without an errno also lands here. The extended code is printed because it tells
    // the kinds of I/O error apart.
    default: what = "erro do banco de dados " + std::to_string(extended_code);
  }
  return Status::failure("Falha ao acessar " + name + ": " + what, name + ": " + engine_text);
}

}  // namespace quintavo::shell
