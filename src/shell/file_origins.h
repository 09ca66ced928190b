#pragma once
// Where a file came from: the paths the host's own open dialog answered this
// run (the user's choice), and the files the host's own commands wrote (the
// page's content). A check that must load only what the user chose asks these.
//
// The written files are kept in a record in the application folder
// ("file-origins/written.txt", a folder name the SQL bridge cannot open and an
// ending no export takes), one line per file, so the record outlasts the run
// and a run sees another's at once.
#include <filesystem>
#include <string_view>

#include "shell/json.h"
#include "shell/status.h"

namespace quintavo::shell {

// Notes the path or paths an open dialog answered for the call's `args` as
// picks of one kind of file: only when the dialog offered exactly one filter
// of exactly one extension and the path's name ends in that extension
// (compared without case). Any other dialog answer is no pick of a kind.
void remember_dialog_answer(const Json& args, const Json& answer);

// Whether a dialog offering only `extension` (without the dot) answered
// exactly `path` this run.
bool answered_by_open_dialog(std::string_view path, std::string_view extension);

// The record's file inside `app_folder`.
std::filesystem::path written_files_record(const std::filesystem::path& app_folder);

// Notes a file one of the host's commands writes, by what it is on disk
// (inode, size, last change of content and, where the file system gives one,
// its handle), so a rename or a link still names it and a later file on the
// same inode does not. Called on the flushed temporary file before it is
// renamed into place (a rename keeps all of these), so a file the page wrote
// is never in place unrecorded. Noted in memory for this run and appended to
// the record in `app_folder` (memory only when `app_folder` is empty); a
// failure to keep the record is answered.
Status remember_written_file(const std::filesystem::path& file, const std::filesystem::path& app_folder);

// Whether `file` (its links followed) is one the host wrote this run or one
// in the record of `app_folder`. A record that exists but cannot be read
// counts every file as written.
bool written_by_host(const std::filesystem::path& file, const std::filesystem::path& app_folder);

}  // namespace quintavo::shell
