#pragma once
// Backups and exchange files: consistent copies of the live database (manual,
// automatic with retention, cloud folder), the restore, and the export and
// import of CSV, XML, PDF and XLSX files. Every function runs to the end on
// the calling thread (the commands are synchronous, on the main thread).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "main/app_config.h"
#include "main/backups/file_io.h"
#include "shell/atomic_file/atomic_file.h"
#include "shell/json.h"
#include "shell/sql/sql_bridge.h"
#include "shell/status.h"

namespace quintavo::backups {

using shell::Result;
using shell::Status;

inline constexpr std::size_t AUTO_BACKUP_KEEP = 15;
inline constexpr std::int64_t AUTO_BACKUP_INTERVAL_SECS = 86'400;
inline constexpr std::uint64_t MAX_EXCHANGE_FILE_BYTES = 20'971'520;

inline constexpr std::string_view kLiveDatabaseName = kDatabaseFileName;
inline constexpr std::string_view kBackupsFolderName = "backups";
inline constexpr std::string_view kAutoPrefix = "Quintavo-auto-";
inline constexpr std::string_view kBeforeRestorePrefix = "Quintavo-before-restore-";
inline constexpr std::string_view kCloudPrefix = "Quintavo-nuvem-";

inline constexpr std::string_view kSameAsLiveText = "Escolha um arquivo diferente do banco de dados em uso";
inline constexpr std::string_view kNotABackupText = "Este arquivo não é um backup válido do Quintavo";
inline constexpr std::string_view kNewerBackupText = "Este backup é de uma versão mais nova do Quintavo";
inline constexpr std::string_view kOtherWindowsText = "Feche as outras janelas do Quintavo antes de restaurar";
inline constexpr std::string_view kCloudFolderText = "Escolha uma pasta existente para o backup em nuvem";
inline constexpr std::string_view kTextTooLargeText = "Conteúdo grande demais para exportar";
inline constexpr std::string_view kImportTooLargeText = "Arquivo grande demais para importar";
inline constexpr std::string_view kBinaryTooLargeText = "Arquivo grande demais para exportar";
inline constexpr std::string_view kNoDataFolderText = "Não foi possível localizar a pasta de dados do Quintavo";
inline constexpr std::string_view kSuspendFailedText =
    "Não foi possível fechar o banco de dados em uso para restaurar o backup";

// Allowed endings per command, in the order their refusal lists them.
inline constexpr std::string_view kBackupEndings[] = {".db"};
inline constexpr std::string_view kTextExportEndings[] = {".csv"};
inline constexpr std::string_view kTextImportEndings[] = {".csv", ".xml"};
inline constexpr std::string_view kBinaryExportEndings[] = {".pdf", ".xlsx"};

// The current time in whole milliseconds since the Unix epoch, "0" before 1970.
std::string timestamp_millis();

// Accepts a path whose lower-cased text ends with one of `endings`.
Status ensure_allowed_extension(std::string_view path, std::span<const std::string_view> endings);


// The latest last-write time among the automatic copies, in nanoseconds since
// 1970 (negative before it); none when there is no readable copy.
std::optional<std::int64_t> newest_auto_backup_time(const std::filesystem::path& backups);

// Guards the live database while a restore replaces it: the SQL bridge stops
// its connections (refusing calls until the program restarts) or, when it
// cannot, the restore is refused.
class DatabaseGate {
 public:
  virtual ~DatabaseGate() = default;
  virtual bool suspend() = 0;
  virtual void resume() = 0;
};

// What a restored file must hold: the SQL bridge's bookkeeping table recording
// the first migrations of this program (all of them, or the first ones for a
// copy an earlier version made), none failed, each with its checksum, and
// exactly the schema those migrations leave: no table, column, index, trigger
// or view more, less or different.
struct KnownMigrations {
  std::vector<shell::sql::Migration> migrations;  // in version order
  std::map<std::int64_t, std::string> checksums;  // version -> SHA-384 digest (48 bytes)
};
KnownMigrations known_migrations_of(std::vector<shell::sql::Migration> migrations);

// Where the commands find the live database and its backups.
struct Places {
  std::filesystem::path data_dir;  // empty when it cannot be resolved
  std::filesystem::path live() const { return data_dir / kLiveDatabaseName; }
  std::filesystem::path backups() const { return data_dir / kBackupsFolderName; }
};

// Whether `path` is, on disk, the live database or one of its side files.
bool is_live_or_side_file(const std::filesystem::path& live, const std::filesystem::path& path);

// A consistent copy of the live database written under `target` (through a
// temporary file in the same folder, handed to `before` just before it is
// renamed into place). Refuses a target that is the live database or one of
// its side files.
Status snapshot_live_database(const std::filesystem::path& live, const std::filesystem::path& target,
                              const shell::BeforeInstall& before = {});

// Creates the backups folder (and the data folder) when missing.
Status make_backups_folder(const Places& places);

// The shared automatic copy, and the commands: each answers its JSON value
// (null when it has none). A path from the page must be absolute (page_path).
Status create_auto_backup(const Places& places);
Result<Json> auto_backup(const Places& places);
Result<Json> auto_backup_if_due(const Places& places);
Result<Json> get_app_info(const Places& places);
Result<Json> export_backup(const Places& places, const std::string& dest);
Result<Json> import_backup(const Places& places, DatabaseGate* gate, const KnownMigrations& known,
                           const std::string& src);
Result<Json> backup_to_cloud_folder(const Places& places, const std::string& folder);
// The exports and the cloud copy note what they write as the host's
// (file_origins.h) in the record of the data folder, before it is in place.
Result<Json> export_text_file(const Places& places, const std::string& dest, const std::string& contents);
// What a text import does with a file that is not valid UTF-8: refuse it, or
// read it as Windows-1252 (spreadsheets saved by the usual pt-BR programs).
enum class TextFallback { None, Windows1252 };
Result<Json> import_text_file(const std::string& src, TextFallback fallback = TextFallback::None);
Result<Json> export_binary_file(const Places& places, const std::string& dest, const std::string& base64_contents);

}  // namespace quintavo::backups
