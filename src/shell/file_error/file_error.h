#pragma once
// A failed file operation as the user reads it, in Portuguese with the file's
// name; the system's own text becomes the status's detail.
#include <filesystem>
#include <string>

#include "shell/status.h"

namespace quintavo::shell {

// By errno: "Arquivo não encontrado: {path}", "Sem permissão para acessar
// {path}", "Disco cheio ao gravar {path}", "Arquivo grande demais: {path}",
// "O arquivo não está em UTF-8: {path}" (EILSEQ), else "Falha ao acessar
// {path}: {what happened}".
Status file_failure(int error_number, const std::filesystem::path& path);

// The same for a failure the database engine reports about a file (its
// extended result code, the system errno it saw, its own text).
Status database_file_failure(int extended_code, int system_errno, const std::string& engine_text,
                             const std::filesystem::path& path);

// The operating system's text for an errno value ("No such file or directory").
std::string system_text(int error_number);

// The path as valid UTF-8 text, for messages.
std::string display_path(const std::filesystem::path& path);

}  // namespace quintavo::shell
