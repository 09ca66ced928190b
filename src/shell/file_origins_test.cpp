#include "shell/file_origins.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace quintavo::shell;
using quintavo::Json;

namespace {

fs::path fresh_dir() {
  std::string tmpl = (fs::temp_directory_path() / "quintavo-origins-XXXXXX").string();
  return fs::path(::mkdtemp(tmpl.data()));
}

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

ino_t inode_of(const fs::path& file) {
  struct stat st {};
  ::stat(file.c_str(), &st);
  return st.st_ino;
}

Json filters(std::initializer_list<std::initializer_list<const char*>> lists) {
  Json out = Json::array();
  for (const auto& list : lists) {
    Json extensions = Json::array();
    for (const char* e : list) extensions.push_back(e);
    out.push_back({{"name", "Arquivo"}, {"extensions", extensions}});
  }
  return out;
}

}  // namespace

// A dialog answer is a pick of one kind of file only when the dialog offered
// that kind alone and the picked name carries its extension.
TEST(FileOrigins, ADialogAnswerIsAPickOfAKindOnlyUnderThatKindAlone) {
  struct Case {
    const char* what;
    Json args;
    Json answer;
    const char* asked;  // the extension the check asks about
    bool picked;
  } cases[] = {
      {"one filter of dll", {{"filters", filters({{"dll"}})}}, "/a/um/PPPagSeguro.dll", "dll", true},
      {"case of filter and name", {{"filters", filters({{"DLL"}})}}, "/a/dois/PPPagSeguro.DlL", "dll", true},
      {"a list, each checked", {{"multiple", true}, {"filters", filters({{"dll"}})}},
       Json::array({"/a/tres/x.dll", "/a/tres/y.pdf"}), "dll", true},
      {"a pdf under a dll-only filter", {{"filters", filters({{"dll"}})}}, "/a/quatro/relatorio.pdf", "dll", false},
      {"a pdf under pdf and dll", {{"filters", filters({{"pdf", "dll"}})}}, "/a/cinco/relatorio.pdf", "dll", false},
      {"a dll under pdf and dll", {{"filters", filters({{"pdf", "dll"}})}}, "/a/seis/PPPagSeguro.dll", "dll", false},
      {"two filters", {{"filters", filters({{"dll"}, {"pdf"}})}}, "/a/sete/PPPagSeguro.dll", "dll", false},
      {"a name ending in the letters only", {{"filters", filters({{"dll"}})}}, "/a/oito/semdll", "dll", false},
      {"a folder named like the file", {{"filters", filters({{"dll"}})}}, "/a/nove.dll/", "dll", false},
      {"no filters", Json::object(), "/a/dez/PPPagSeguro.dll", "dll", false},
      {"asked about another kind", {{"filters", filters({{"dll"}})}}, "/a/onze/PPPagSeguro.dll", "pdf", false},
  };
  for (const auto& c : cases) {
    remember_dialog_answer(c.args, c.answer);
    const std::string first = c.answer.is_array() ? c.answer[0].get<std::string>() : c.answer.get<std::string>();
    EXPECT_EQ(answered_by_open_dialog(first, c.asked), c.picked) << c.what;
  }
  EXPECT_FALSE(answered_by_open_dialog("/a/tres/y.pdf", "dll")) << "a pdf of a list";
  EXPECT_FALSE(answered_by_open_dialog("/a/um/outro/PPPagSeguro.dll", "dll")) << "only the path answered";
}

TEST(FileOrigins, AWrittenFileIsKnownByRenameAndLinkButNotOnceReplaced) {
  fs::path dir = fresh_dir();
  fs::path app = dir / "app";
  fs::create_directories(app);
  write(dir / "export.csv", "same bytes");
  ASSERT_TRUE(remember_written_file(dir / "export.csv", app).is_ok());
  EXPECT_TRUE(fs::exists(written_files_record(app)));
  fs::rename(dir / "export.csv", dir / "lib.so");
  fs::create_hard_link(dir / "lib.so", dir / "linked.so");
  fs::create_symlink(dir / "lib.so", dir / "symlinked.so");
  EXPECT_TRUE(written_by_host(dir / "lib.so", app));
  EXPECT_TRUE(written_by_host(dir / "linked.so", app));
  EXPECT_TRUE(written_by_host(dir / "symlinked.so", app));
  EXPECT_FALSE(written_by_host(dir / "missing.so", app));

  // Files of the same size made after the written one is gone, until one
  // lands on its freed inode: none of them is the host's.
  ino_t freed = inode_of(dir / "lib.so");
  fs::remove(dir / "lib.so");
  fs::remove(dir / "linked.so");
  fs::remove(dir / "symlinked.so");
  for (int i = 0; i < 64; ++i) {
    fs::path other = dir / ("user-" + std::to_string(i) + ".so");
    write(other, "same bytes");
    EXPECT_FALSE(written_by_host(other, app)) << "inode reused: " << (inode_of(other) == freed);
    if (inode_of(other) == freed) break;
    fs::remove(other);
  }
  fs::remove_all(dir);
}

// The record is what keeps a written file known after the run: a record that
// cannot be kept fails the write, one that cannot be read refuses every file.
TEST(FileOrigins, ARecordThatCannotBeKeptOrReadIsNeverTakenForAnEmptyOne) {
  fs::path dir = fresh_dir();
  write(dir / "arquivo", "x");
  write(dir / "export.pdf", "pdf");
  Status kept = remember_written_file(dir / "export.pdf", dir / "arquivo");  // the folder is a regular file
  ASSERT_FALSE(kept.is_ok());
  EXPECT_EQ(kept.message(), "Não foi possível registrar o arquivo gravado na pasta de dados do Quintavo");
  EXPECT_FALSE(remember_written_file(dir / "nada.pdf", dir).is_ok()) << "a file that is not there";
  // A data folder not made yet is made for the record.
  ASSERT_TRUE(remember_written_file(dir / "export.pdf", dir / "nova" / "pasta").is_ok());
  EXPECT_TRUE(fs::is_regular_file(written_files_record(dir / "nova" / "pasta")));

  write(dir / "user.dll", "the user's own");
  fs::create_directories(dir / "app");
  EXPECT_FALSE(written_by_host(dir / "user.dll", dir / "app")) << "no record yet";
  fs::create_directories(written_files_record(dir / "app"));  // there, but not a file to read
  EXPECT_TRUE(written_by_host(dir / "user.dll", dir / "app"));
  fs::remove_all(dir);
}
