// The file commands' failures as the user reads them: Portuguese, with the
// file's name; the system's English text goes to the standard-error line.
// Every case runs in a child process, some under a real restriction: no
// privileges, a file-size limit, or writes that fail as on a full disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <functional>

#include "main/backups/backups.h"
#include "main/testing/sqlite_files.h"
#include "shell/answer.h"
#include "shell/testing/temp_dir.h"

namespace quintavo::backups {
namespace {

using quintavo::testing::TempDir;
using quintavo::testing::write_bytes;

enum class Restriction { None, Unprivileged, FileSizeLimit, DiskFull };

constexpr int kReportFd = 200;

// Writes to any file but standard error and the report pipe fail with ENOSPC.
void fail_writes_as_on_a_full_disk() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_write, 3, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_pwrite64, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_writev, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kReportFd, 2, 0),
      BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, 2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSPC),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) ::_exit(90);
  if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) ::_exit(91);
}

struct Answer {
  std::string error;            // the page's text; "(ok)" on success
  std::string standard_error;   // what the child wrote there
};

Answer run_in_child(Restriction restriction, const std::filesystem::path& scratch,
                    const std::function<Result<Json>()>& body) {
  const auto log = scratch / "stderr.txt";
  int pipe_fds[2];
  EXPECT_EQ(::pipe(pipe_fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::dup2(pipe_fds[1], kReportFd);
    int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ::dup2(log_fd, STDERR_FILENO);
    switch (restriction) {
      case Restriction::None: break;
      case Restriction::Unprivileged:
        // Root reads every file whatever its mode; the nobody user does not.
        if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
          ::_exit(92);
        break;
      case Restriction::FileSizeLimit: {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        break;
      }
      case Restriction::DiskFull: fail_writes_as_on_a_full_disk(); break;
    }
    // The command table's edge writes the standard-error line.
    Outcome outcome = shell::answer(body());
    std::string text = outcome.is_ok() ? "(ok)" : outcome.error();
    ssize_t written = ::write(kReportFd, text.data(), text.size());
    ::_exit(written == static_cast<ssize_t>(text.size()) ? 0 : 93);
  }
  ::close(pipe_fds[1]);
  Answer answer;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) answer.error.append(buffer, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  answer.standard_error = quintavo::testing::read_bytes(log);
  return answer;
}

TEST(FileErrors, PortugueseMessagesNameTheFileAndTheSystemTextGoesToStandardError) {
  TempDir dir;
  // Traversable by the unprivileged user.
  ::chmod(dir.path().c_str(), 0755);
  const auto scratch = dir.path() / "trabalho";
  const auto out = dir.path() / "saida";
  std::filesystem::create_directories(scratch);
  std::filesystem::create_directories(out);
  ::chmod(out.c_str(), 0777);
  Places places{dir.path() / "dados"};
  std::filesystem::create_directories(places.data_dir);
  {
    quintavo::testing::TestDb live(places.live());
    live.exec("CREATE TABLE filler(b BLOB)");
    for (int i = 0; i < 16; ++i) live.exec("INSERT INTO filler VALUES (randomblob(4096))");
  }

  const auto locked = out / "trancado.csv";
  write_bytes(locked, "a;b\r\n");
  ::chmod(locked.c_str(), 0);
  const auto folder_as_source = out / "pasta.csv";
  std::filesystem::create_directories(folder_as_source);
  const auto latin1 = out / "latin1.csv";
  write_bytes(latin1, "Jo\xE3o;1\r\n");
  const auto missing = out / "sumiu.csv";
  const std::string big(64 * 1024, 'x');

  struct Case {
    const char* what;
    Restriction restriction;
    std::function<Result<Json>()> body;
    std::string error;
    std::string detail;  // the system's text on the standard-error line
  } cases[] = {
      {"a missing file", Restriction::None, [&] { return import_text_file(missing.string()); },
       "Arquivo não encontrado: " + missing.string(), "No such file or directory"},
      {"a missing backup", Restriction::None, [&] { return import_backup(places, nullptr, {}, (out / "x.db").string()); },
       "Arquivo não encontrado: " + (out / "x.db").string(), "No such file or directory"},
      {"no permission to read", Restriction::Unprivileged, [&] { return import_text_file(locked.string()); },
       "Sem permissão para acessar " + locked.string(), "Permission denied"},
      {"no permission to write", Restriction::Unprivileged,
       [&] { return export_text_file(places, (places.data_dir / "a.csv").string(), "x"); },
       "Sem permissão para acessar " + (places.data_dir / "a.csv").string(), "Permission denied"},
      {"a full disk, text", Restriction::DiskFull, [&] { return export_text_file(places, (out / "cheio.csv").string(), big); },
       "Disco cheio ao gravar " + (out / "cheio.csv").string(), "No space left on device"},
      {"a full disk, backup", Restriction::DiskFull, [&] { return export_backup(places, (out / "cheio.db").string()); },
       "Disco cheio ao gravar " + (out / "cheio.db").string(), "No space left on device"},
      {"over the file-size limit", Restriction::FileSizeLimit,
       [&] { return export_text_file(places, (out / "grande.csv").string(), big); },
       "Arquivo grande demais: " + (out / "grande.csv").string(), "File too large"},
      {"a folder as source", Restriction::None, [&] { return import_text_file(folder_as_source.string()); },
       "Falha ao acessar " + folder_as_source.string() + ": é uma pasta, não um arquivo", "Is a directory"},
      {"invalid UTF-8", Restriction::None, [&] { return import_text_file(latin1.string()); },
       "O arquivo não está em UTF-8: " + latin1.string(), "Invalid or incomplete multibyte or wide character"},
  };
  for (const auto& c : cases) {
    Answer answer = run_in_child(c.restriction, scratch, c.body);
    EXPECT_EQ(answer.error, c.error) << c.what;
    EXPECT_NE(answer.standard_error.find(c.detail), std::string::npos) << c.what << ": " << answer.standard_error;
    EXPECT_EQ(answer.standard_error.find('\n'), answer.standard_error.size() - 1) << c.what << ": one line";
  }
  // Nothing half-written is left in the folder the failed writes aimed at.
  std::vector<std::string> expected = {"latin1.csv", "pasta.csv", "trancado.csv"};
  EXPECT_EQ(quintavo::testing::names_in(out), expected);
}

}  // namespace
}  // namespace quintavo::backups
