// The dispatcher as the page meets it: the real program over the loopback
// transport, with a temporary application folder.
#include "main/commands/invoke_handler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <vector>
#include <set>

#include "main/testing/host_process.h"
#include "main/testing/sqlite_files.h"

namespace quintavo::commands {
namespace {

using quintavo::testing::HostAnswer;
using quintavo::testing::HostProcess;
using quintavo::testing::TempDir;

// These are the bodies' own errors when nothing is configured. Receiving one shows that the
// arguments decoded and the body ran, without needing a provider or a terminal.
const std::string kNoPagBank = "Configure o PagBank primeiro";
const std::string kNoIfood = "Integração com o iFood não configurada";
const std::string kNoPix = "Nenhuma integração Pix configurada";

// The expected map is written out by hand, so a command that is added, removed, renamed or moved
// to the other thread fails the comparison until this list is changed as well.
TEST(CommandTable, HoldsTheTwentySevenCommandsWithTheirSplit) {
  const std::map<std::string, Runs> expected = {
      {"auto_backup", Runs::Blocking},
      {"get_app_info", Runs::Main},
      {"export_backup", Runs::Blocking},
      {"import_backup", Runs::Blocking},
      {"export_text_file", Runs::Main},
      {"import_text_file", Runs::Main},
      {"export_binary_file", Runs::Main},
      {"auto_backup_if_due", Runs::Blocking},
      {"backup_to_cloud_folder", Runs::Blocking},
      {"get_pix_integration", Runs::Main},
      {"save_pix_integration", Runs::Main},
      {"create_pix_charge", Runs::Blocking},
      {"check_pix_charge", Runs::Blocking},
      {"report_app_activity", Runs::Blocking},
      {"check_plugpag", Runs::Blocking},
      {"create_plugpag_payment", Runs::Blocking},
      {"list_mp_point_terminals", Runs::Blocking},
      {"setup_mp_point_terminal", Runs::Blocking},
      {"create_mp_point_order", Runs::Blocking},
      {"check_mp_point_order", Runs::Blocking},
      {"cancel_mp_point_order", Runs::Blocking},
      {"get_ifood_integration", Runs::Main},
      {"save_ifood_integration", Runs::Main},
      {"poll_ifood_events", Runs::Blocking},
      {"confirm_ifood_order", Runs::Blocking},
      {"get_ifood_order_details", Runs::Blocking},
      {"acknowledge_ifood_events", Runs::Blocking},
  };
  std::map<std::string, Runs> actual;
  for (const auto& command : command_table()) {
    // The map would silently drop a repeated name. Checking the insertion result reports the
    // duplicate, which the final comparison could miss.
    EXPECT_TRUE(actual.emplace(std::string(command.name), command.runs).second) << command.name;
    // Command defaults its body to null, so an entry made without one would compile and fail only
    // when called.
    EXPECT_NE(command.body, nullptr) << command.name;
  }
  EXPECT_EQ(actual, expected);
}

// Member order matters: the data path is built from the temporary folder and the host from the
// data path. Destruction runs in reverse, so the host goes before the folder it works in. The
// fixture names the data folder but does not create it.
class Dispatcher : public ::testing::Test {
 protected:
  TempDir scratch;
  std::filesystem::path data = scratch.path() / "dados";
  HostProcess host{data};
};

// The near misses differ by case, surrounding space, a missing or extra character, or a trailing
// newline, so trimming, case folding or prefix matching in the lookup would be caught.
TEST_F(Dispatcher, MatchesNamesExactly) {
  for (std::string name : {"Auto_backup", "auto_backup ", " auto_backup", "autoBackup", "AUTO_BACKUP", "auto_backu",
                           "auto_backup_", "autobackup", "", "shell_app.version", "get_app_info\n"}) {
    auto answer = host.invoke(name);
    // An unknown command is still a 200 at the transport level; the failure travels inside the
    // answer.
    ASSERT_EQ(answer.status, 200) << name;
    EXPECT_FALSE(answer.ok()) << name;
    EXPECT_EQ(answer.error(), "Comando não encontrado: " + name);
  }
  // No body ran: nothing was created in the application folder.
  EXPECT_FALSE(std::filesystem::exists(data / "backups"));
  // A correct name still works after all the refusals. With no backups made, the time is null and
  // the count is 0.
  auto info = host.invoke("get_app_info");
  ASSERT_TRUE(info.ok()) << info.error();
  EXPECT_EQ(info.value().dump(), Json({{"dataDir", data.string()}, {"lastAutoBackupMs", nullptr}, {"autoBackupCount", 0}})
                                     .dump());
}

// Each case ends in one of three ways: a refusal naming the key and the command, an exact error
// from the body, or a null value. Several cases have more than one bad key, which pins the order
// of decoding.
TEST_F(Dispatcher, DecodesEachKeyInTableOrder) {
  struct Case {
    const char* cmd;
    Json args;
    std::string failing_key;  // empty: the arguments decode
    std::string answer_error{};  // what the body answers once they do (empty: null)
  };
  // Everything except installments is valid here, so a refusal can only concern that key.
  auto plugpag = [](Json installments) {
    Json args = {{"amount", 10}, {"method", "credito"}, {"reference", "venda-1"}};
    args["installments"] = std::move(installments);
    return args;
  };
  // The count cases sit on both sides of the limits: 0 and 4294967295 decode, while -1 and
  // 4294967296 do not. Json::parse is used for 1e1 and for 18446744073709551616 (2 to the power
  // 64), so they get the representation the JSON reader gives them. In the case without "method",
  // "amount" is valid and comes first, so "method" is the key reported.
  const Case cases[] = {
      {"create_plugpag_payment", plugpag(2.5), "installments"},
      {"create_plugpag_payment", plugpag(3.0), "installments"},
      {"create_plugpag_payment", plugpag(Json::parse("1e1")), "installments"},
      {"create_plugpag_payment", plugpag(-1), "installments"},
      {"create_plugpag_payment", plugpag(4294967296LL), "installments"},
      {"create_plugpag_payment", plugpag(Json::parse("18446744073709551616")), "installments"},
      {"create_plugpag_payment", plugpag("12"), "installments"},
      {"create_plugpag_payment", plugpag(nullptr), "installments"},
      {"create_plugpag_payment", plugpag(true), "installments"},
      {"create_plugpag_payment", plugpag(12), "", kNoPagBank},
      {"create_plugpag_payment", plugpag(0), "", kNoPagBank},
      {"create_plugpag_payment", plugpag(4294967295LL), "", kNoPagBank},
      {"create_plugpag_payment", {{"amount", 10}, {"installments", 1}}, "method"},
      {"create_plugpag_payment", {{"method", "debito"}, {"installments", 1.5}}, "amount"},
      {"create_pix_charge", {{"amount", "10"}}, "amount"},
      {"create_pix_charge", {{"amount", nullptr}}, "amount"},
      {"create_pix_charge", {{"amount", 10}}, "", kNoPix},
      {"create_pix_charge", {{"amount", 10.75}, {"description", nullptr}}, "", kNoPix},
      {"create_pix_charge", {{"amount", 10}, {"description", "Venda"}, {"extra", Json::array()}}, "", kNoPix},
      {"create_pix_charge", {{"amount", 10}, {"description", 5}}, "description"},
      {"check_pix_charge", Json::object(), "paymentId"},
      {"create_mp_point_order", {{"amount", 12.5}, {"externalReference", 7}}, "externalReference"},
      {"setup_mp_point_terminal", {{"terminalId", "PAX_A910"}}, "", "Configure o Mercado Pago primeiro"},
      {"cancel_mp_point_order", {{"orderId", "ORD1"}}, "", "Configure o Mercado Pago em Configurações"},
      {"get_ifood_order_details", {{"orderId", Json::array()}}, "orderId"},
      {"save_pix_integration", {{"config", Json::array()}}, "config"},
      {"save_pix_integration", {{"config", Json::object()}}, "config"},  // the record needs its provider
      {"save_ifood_integration", Json::object(), "config"},
      {"save_ifood_integration", {{"config", {{"merchantId", "m"}}}}, "config"},
      {"save_ifood_integration", {{"config", {{"enabled", "sim"}}}}, "config"},
      {"check_plugpag", {{"qualquer", 1}}, "", kNoPagBank},
      {"poll_ifood_events", Json::object(), "", kNoIfood},
      {"acknowledge_ifood_events", Json::object(), "eventIds"},
      {"acknowledge_ifood_events", {{"eventIds", "e1"}}, "eventIds"},
      {"acknowledge_ifood_events", {{"eventIds", Json::array({"e1", 2})}}, "eventIds"},
      {"acknowledge_ifood_events", {{"eventIds", Json::array({"e1", "e2"})}}, "", kNoIfood},
      {"acknowledge_ifood_events", {{"eventIds", Json::array()}}, "", kNoIfood},
      {"confirm_ifood_order", {{"orderId", "o1"}}, "", kNoIfood},
      {"list_mp_point_terminals", Json::object(), "", "Configure o Mercado Pago primeiro"},
      {"get_pix_integration", {{"qualquer", 1}}, "", ""},
      {"get_ifood_integration", Json::object(), "", ""},
      {"export_backup", {{"dest", 5}}, "dest"},
      {"export_text_file", {{"dest", "/tmp/x.csv"}}, "contents"},
      {"export_binary_file", {{"base64Contents", ""}}, "dest"},
      {"backup_to_cloud_folder", {{"folder", nullptr}}, "folder"},
      {"import_text_file", Json::object(), "src"},
  };
  for (const auto& c : cases) {
    auto answer = host.invoke(c.cmd, c.args);
    SCOPED_TRACE(std::string(c.cmd) + " " + c.args.dump());
    ASSERT_EQ(answer.status, 200);
    if (!c.failing_key.empty()) {
      ASSERT_FALSE(answer.ok());
      // The key is searched with its quotes, so the same word elsewhere in the message does not
      // count as a match.
      EXPECT_NE(answer.error().find("\"" + c.failing_key + "\""), std::string::npos) << answer.error();
      EXPECT_NE(answer.error().find(c.cmd), std::string::npos) << answer.error();
    } else if (c.answer_error.empty()) {
      ASSERT_TRUE(answer.ok()) << answer.error();
      EXPECT_TRUE(answer.value().is_null());
    } else {
      ASSERT_FALSE(answer.ok());
      // Here the whole text is compared, since an argument error would also be a failure and a
      // looser check could accept it.
      EXPECT_EQ(answer.error(), c.answer_error);
    }
  }
}

// The command used takes no arguments, so decoding by key would accept anything. The refusal
// therefore has to come before the dispatcher decodes.
TEST_F(Dispatcher, CallsWithoutAnObjectAreRefusedBeforeAnyBody) {
  for (const Json& args : {Json::array({1, 2}), Json("dest"), Json(5)}) {
    auto answer = host.invoke("auto_backup", args);
    ASSERT_EQ(answer.status, 200);
    EXPECT_FALSE(answer.ok());
    EXPECT_NE(answer.error().find("auto_backup"), std::string::npos) << answer.error();
  }
  // A backup that had started would have left this folder behind.
  EXPECT_FALSE(std::filesystem::exists(data / "backups"));
}

TEST_F(Dispatcher, ExchangeFileLimitsToTheByte) {
  // 20 times 1,048,576 bytes, that is 20 MiB.
  constexpr std::size_t kLimit = 20'971'520;
  auto out = scratch.path() / "saida";
  std::filesystem::create_directories(out);

  // Text export counts UTF-8 bytes: 2-byte characters reach the limit exactly.
  std::string exact;
  exact.reserve(kLimit + 1);
  // 10,485,760 repetitions of a two-byte character give exactly 20,971,520 bytes. Counting
  // characters would see only half the limit.
  for (std::size_t i = 0; i < kLimit / 2; ++i) exact += "\xC3\xA9";
  auto at_limit = host.invoke("export_text_file", {{"dest", (out / "exato.csv").string()}, {"contents", exact}});
  ASSERT_TRUE(at_limit.ok()) << at_limit.error();
  EXPECT_EQ(std::filesystem::file_size(out / "exato.csv"), kLimit);
  // One more byte must be refused. A limit on characters would let this through, at 10,485,761.
  auto over = host.invoke("export_text_file", {{"dest", (out / "grande.csv").string()}, {"contents", exact + "a"}});
  EXPECT_EQ(over.error(), "Conteúdo grande demais para exportar");
  // The refusal must not leave an empty or partial file at the destination.
  EXPECT_FALSE(std::filesystem::exists(out / "grande.csv"));

  // Import: the file's size decides before anything is read.
  auto imported = host.invoke("import_text_file", {{"src", (out / "exato.csv").string()}});
  ASSERT_TRUE(imported.ok()) << imported.error();
  EXPECT_EQ(imported.value().get<std::string>().size(), kLimit);
  // The file is written directly, because the export command would refuse this size. The expected
  // error concerns the size, so the upper-case extension must not be what gets it refused.
  quintavo::testing::write_bytes(out / "grande.CSV", std::string(kLimit + 1, 'a'));
  EXPECT_EQ(host.invoke("import_text_file", {{"src", (out / "grande.CSV").string()}}).error(),
            "Arquivo grande demais para importar");

  // Binary export counts decoded bytes.
  auto base64_of_zeros = [](std::size_t n) {
    // Three zero bytes encode as "AAAA"; a remainder of one or two bytes needs a padded group. The
    // limit leaves a remainder of 2 and ends in "AAA=", while one byte more divides evenly. Both
    // texts are 27,962,028 characters long, so only the decoded size can tell them apart.
    std::string text(n / 3 * 4, 'A');
    if (n % 3 == 1) text += "AA==";
    if (n % 3 == 2) text += "AAA=";
    return text;
  };
  auto pdf = host.invoke("export_binary_file",
                         {{"dest", (out / "exato.pdf").string()}, {"base64Contents", base64_of_zeros(kLimit)}});
  ASSERT_TRUE(pdf.ok()) << pdf.error();
  EXPECT_EQ(std::filesystem::file_size(out / "exato.pdf"), kLimit);
  auto big = host.invoke("export_binary_file",
                         {{"dest", (out / "grande.pdf").string()}, {"base64Contents", base64_of_zeros(kLimit + 1)}});
  EXPECT_EQ(big.error(), "Arquivo grande demais para exportar");
  // As with text, an oversized export must leave nothing at the destination.
  EXPECT_FALSE(std::filesystem::exists(out / "grande.pdf"));
}

TEST_F(Dispatcher, ExchangeFilesAsWrittenAndRead) {
  auto out = scratch.path() / "saida";
  std::filesystem::create_directories(out);
  // A byte-order mark, a quoted separator and CRLF line ends are the details that a text
  // conversion on the way would alter.
  const std::string bom_csv = "\xEF\xBB\xBFid;nome\r\n1;\"Cerveja; lata\"\r\n";
  struct Case {
    const char* cmd;
    Json args;
    std::string error;  // empty: succeeds
  } cases[] = {
      {"export_text_file", {{"dest", (out / "estoque.csv").string()}, {"contents", bom_csv}}, ""},
      {"export_text_file", {{"dest", (out / "estoque.txt").string()}, {"contents", "x"}},
       "Extensão de arquivo não permitida (esperado: .csv)"},
      {"export_text_file", {{"dest", (out / "nao-existe" / "a.csv").string()}, {"contents", "x"}},
       "Arquivo não encontrado: " + (out / "nao-existe" / "a.csv").string()},
      {"import_text_file", {{"src", (out / "estoque.json").string()}},
       "Extensão de arquivo não permitida (esperado: .csv, .xml)"},
      {"import_text_file", {{"src", (out / "sumiu.xml").string()}}, "Arquivo não encontrado: " + (out / "sumiu.xml").string()},
      {"export_binary_file", {{"dest", (out / "Recibo.PDF").string()}, {"base64Contents", "JVBERi0xLjQK"}}, ""},
      {"export_binary_file", {{"dest", (out / "recibo.txt").string()}, {"base64Contents", "JVBERi0xLjQK"}},
       "Extensão de arquivo não permitida (esperado: .pdf, .xlsx)"},
      {"export_binary_file", {{"dest", (out / "sem-padding.pdf").string()}, {"base64Contents", "JVBERi0xLjQ"}},
       "Conteúdo base64 inválido: preenchimento inválido"},
      {"export_binary_file", {{"dest", (out / "quebra.pdf").string()}, {"base64Contents", "JVBE\nRi0xLjQK"}},
       "Conteúdo base64 inválido: símbolo 10 na posição 4"},
  };
  // The cases share one output folder and run in order, so what they leave behind is checked once
  // after the loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cmd) + " " + c.args.dump());
    auto answer = host.invoke(c.cmd, c.args);
    if (c.error.empty()) {
      ASSERT_TRUE(answer.ok()) << answer.error();
      EXPECT_TRUE(answer.value().is_null());
    } else {
      EXPECT_EQ(answer.error(), c.error);
    }
  }
  // Files are compared as raw bytes, so a changed line end or a lost mark would show.
  EXPECT_EQ(quintavo::testing::read_bytes(out / "estoque.csv"), bom_csv);
  EXPECT_EQ(quintavo::testing::read_bytes(out / "Recibo.PDF"), "%PDF-1.4\n");
  // Listing the whole folder shows that the refused exports left no target and that the successful
  // ones left no temporary file.
  std::set<std::string> written;
  for (auto& name : quintavo::testing::names_in(out)) written.insert(name);
  EXPECT_EQ(written, (std::set<std::string>{"Recibo.PDF", "estoque.csv"}));

  // The text comes back unchanged, byte-order mark included; invalid UTF-8 is refused.
  auto back = host.invoke("import_text_file", {{"src", (out / "estoque.csv").string()}});
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value().get<std::string>(), bom_csv);
  // Byte E3 would start a three-byte UTF-8 sequence, but the "o" after it is not a continuation
  // byte, so the file is invalid UTF-8. In Windows-1252 the same byte is "ã".
  quintavo::testing::write_bytes(out / "latin1.csv", "Jo\xE3o;1\r\n");
  EXPECT_EQ(host.invoke("import_text_file", {{"src", (out / "latin1.csv").string()}}).error(),
            "O arquivo não está em UTF-8: " + (out / "latin1.csv").string());

  // Asked for the fallback, a file that is not UTF-8 reads as Windows-1252; UTF-8 stays as it is.
  const Json fallback = "windows-1252";
  // When ok is false and the text is empty, the test checks only that the error names the
  // "fallbackEncoding" key.
  struct Read {
    std::string file;
    Json encoding;
    std::string text;  // or the error
    bool ok;
  } reads[] = {
      {"latin1.csv", fallback, "Jo\xC3\xA3o;1\r\n", true},
      {"estoque.csv", fallback, bom_csv, true},
      {"latin1.csv", nullptr, "O arquivo não está em UTF-8: " + (out / "latin1.csv").string(), false},
      {"latin1.csv", "utf-16", "", false},
  };
  // The first two rows show that the fallback is used only when needed: E3 becomes C3 A3 in one
  // file, while the valid UTF-8 file comes back unchanged. A null encoding behaves as if the key
  // were missing.
  for (const auto& r : reads) {
    SCOPED_TRACE(r.file + " " + r.encoding.dump());
    auto answer = host.invoke("import_text_file", {{"src", (out / r.file).string()}, {"fallbackEncoding", r.encoding}});
    if (r.ok) {
      ASSERT_TRUE(answer.ok()) << answer.error();
      EXPECT_EQ(answer.value().get<std::string>(), r.text);
    } else if (!r.text.empty()) {
      EXPECT_EQ(answer.error(), r.text);
    } else {
      EXPECT_NE(answer.error().find("fallbackEncoding"), std::string::npos) << answer.error();
    }
  }
}

// The steps build on each other: the backup count checked later depends on the calls made before
// it, so they cannot be reordered freely.
TEST_F(Dispatcher, BackupCommandsOnTheApplicationFolder) {
  EXPECT_EQ(host.invoke("auto_backup").error(), "Arquivo não encontrado: " + (data / "quintavo.db").string());
  // SQLite creates a missing file when it opens one for writing by default, so a careless backup
  // could leave an empty database here. The data folder must not appear either.
  EXPECT_FALSE(std::filesystem::exists(data / "quintavo.db"));
  EXPECT_FALSE(std::filesystem::exists(data));
  std::filesystem::create_directories(data);
  {
    // The inner block closes this connection before the backup commands use the file.
    quintavo::testing::TestDb live(data / "quintavo.db");
    live.exec("CREATE TABLE sales(id INTEGER PRIMARY KEY); INSERT INTO sales VALUES (1), (2)");
  }
  auto due = host.invoke("auto_backup_if_due");
  ASSERT_TRUE(due.ok()) << due.error();
  // No automatic backup exists yet, so one is due and the answer is true. The call right after it
  // finds a recent one and answers false.
  EXPECT_EQ(due.value(), Json(true));
  EXPECT_EQ(host.invoke("auto_backup_if_due").value(), Json(false));
  // Unlike the previous command, this one does not ask whether a backup is due.
  auto made = host.invoke("auto_backup");
  ASSERT_TRUE(made.ok()) << made.error();
  EXPECT_TRUE(made.value().is_null());
  auto info = host.invoke("get_app_info");
  ASSERT_TRUE(info.ok());
  // One backup came from the first auto_backup_if_due and one from auto_backup; the second due
  // check added none.
  EXPECT_EQ(info.value()["autoBackupCount"], Json(2));
  EXPECT_TRUE(info.value()["lastAutoBackupMs"].is_number_integer());

  auto cloud = scratch.path() / "nuvem";
  // The cloud folder must already exist. The same call succeeds once it has been created.
  EXPECT_EQ(host.invoke("backup_to_cloud_folder", {{"folder", cloud.string()}}).error(),
            "Escolha uma pasta existente para o backup em nuvem");
  std::filesystem::create_directories(cloud);
  auto copied = host.invoke("backup_to_cloud_folder", {{"folder", cloud.string()}});
  ASSERT_TRUE(copied.ok()) << copied.error();
  // The answer is the path of the new copy, which is then opened and queried: finding both rows
  // shows it is a usable database and not just a file with the right name.
  std::filesystem::path copy = copied.value().get<std::string>();
  EXPECT_EQ(copy.parent_path(), cloud);
  EXPECT_EQ(quintavo::testing::TestDb(copy, false, false).scalar("SELECT count(*) FROM sales"), 2);

  // The upper-case extension is deliberate: the export has to accept it.
  auto dest = scratch.path() / "Quintavo-backup-2024-05-01.DB";
  ASSERT_TRUE(host.invoke("export_backup", {{"dest", dest.string()}}).ok());
  EXPECT_EQ(quintavo::testing::TestDb(dest, false, false).scalar("SELECT count(*) FROM sales"), 2);
  // Exporting onto the live database would overwrite the source of the copy, so it is refused.
  EXPECT_EQ(host.invoke("export_backup", {{"dest", (data / "quintavo.db").string()}}).error(),
            "Escolha um arquivo diferente do banco de dados em uso");
}

// A copy of a large database runs on the pool: the main thread keeps
// answering while it lasts.
TEST_F(Dispatcher, TheMainThreadAnswersWhileALargeDatabaseIsExported) {
  std::filesystem::create_directories(data);
  {
    quintavo::testing::TestDb live(data / "quintavo.db");
    // The recursive query yields 1 to 400 and each row stores 1,048,576 random bytes, about 419
    // million bytes in all.
    live.exec(
        "CREATE TABLE photos(id INTEGER PRIMARY KEY, bytes BLOB);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
        " INSERT INTO photos(bytes) SELECT randomblob(1048576) FROM n");
  }
  // Checks the setup itself: with a small file the export could finish before any call was timed.
  ASSERT_GT(std::filesystem::file_size(data / "quintavo.db"), 400ull * 1000 * 1000);
  // The destination lies beside the data folder in the temporary folder, so a second name
  // appearing there shows that the copy has started.
  auto dest = scratch.path() / "grande.db";
  // Written by the copying thread and polled by this one, hence atomic.
  std::atomic<bool> exported{false};
  std::thread copy([&] {
    auto answer = host.invoke("export_backup", {{"dest", dest.string()}});
    // A fatal assertion would return from the lambda before the flag is set, and the loops below
    // would then wait forever.
    EXPECT_TRUE(answer.ok()) << answer.error();
    exported = true;
  });
  // Wait until the copy has begun writing beside its destination.
  while (!exported && quintavo::testing::names_in(scratch.path()).size() < 2)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::vector<double> answered_ms;
  while (!exported) {
    auto started = std::chrono::steady_clock::now();
    auto version = host.invoke("shell:app.version");
    auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(version.ok()) << version.error();
    // The flag is read again after the answer, so a call during which the export ended is not
    // counted as one made while it was running.
    if (!exported) answered_ms.push_back(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The thread uses locals of this test by reference and must end before they do. Joining also
  // means the destination is complete when it is opened below.
  copy.join();
  // Too few samples would let the timing checks pass without showing anything.
  ASSERT_GE(answered_ms.size(), 3u) << "the copy ended before the calls were made";
  // Copied on the main thread, a call would wait for the whole copy (seconds).
  // On a loaded machine a rare call may be scheduled late: nine in ten answer
  // within 100 ms and none waits a second.
  std::sort(answered_ms.begin(), answered_ms.end());
  // With 50 sorted samples this reads index 45, so at most four are slower. With only three it
  // reads index 2, the slowest.
  EXPECT_LT(answered_ms[answered_ms.size() * 9 / 10], 100.0);
  EXPECT_LT(answered_ms.back(), 1000.0);
  // Speed alone is not enough: the copy must also hold all 400 rows.
  EXPECT_EQ(quintavo::testing::TestDb(dest, false, false).scalar("SELECT count(*) FROM photos"), 400);
}

}  // namespace
}  // namespace quintavo::commands
