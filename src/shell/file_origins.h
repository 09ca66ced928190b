#pragma once
// Where a file came from this run: the paths the host's own open dialog
// answered (the user's choice), and the files the host's own commands wrote
// (the page's content). A check that must load only what the user chose asks
// these; nothing is kept across runs.
#include <filesystem>
#include <string_view>

#include "shell/json.h"

namespace quintavo::shell {

// Notes the path or paths an open dialog answered for the call's `args`,
// under each extension its filters offered (compared without case).
void remember_dialog_answer(const Json& args, const Json& answer);

// Whether an open dialog answered exactly `path` this run with a filter that
// offered `extension` (without the dot).
bool answered_by_open_dialog(std::string_view path, std::string_view extension);

// Notes a file one of the host's commands has just written, by what it is on
// disk (device, inode and what tells that inode's files apart), so a rename or
// a link still names it and a later file on the same inode does not.
void remember_written_file(const std::filesystem::path& file);

// Whether `file` (its links followed) is one the host wrote this run.
bool written_by_host(const std::filesystem::path& file);

}  // namespace quintavo::shell
