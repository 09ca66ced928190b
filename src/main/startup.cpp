/*
 * Carries the program from its configuration to a built application, or ends the process. The
 * configuration is built on a separate thread while the caller waits, and the result comes back
 * through a job on the caller's stack. Failures leave through _exit, which runs no destructors or
 * exit handlers, so the message is flushed first.
 */
#include "main/startup.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

namespace quintavo {
namespace {

constexpr size_t kConfigStackBytes = 8 * 1024 * 1024;

struct ConfigJob {
  const std::function<shell::AppConfig()>* build;
  std::optional<shell::AppConfig> result;
};

void* run_config_job(void* p) {
  auto* job = static_cast<ConfigJob*>(p);
  // An exception that left a thread's start function would terminate the process without these
  // messages, so all are caught here.
  try {
    job->result = (*job->build)();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::fprintf(stderr, "quintavo: a configuração da aplicação não pôde ser montada\n");
    std::fflush(stderr);
    _exit(101);
  } catch (...) {
    std::fprintf(stderr, "quintavo: a configuração da aplicação não pôde ser montada\n");
    std::fflush(stderr);
    _exit(101);
  }
  return nullptr;
}

}  // namespace

shell::AppConfig build_config_on_own_thread(const std::function<shell::AppConfig()>& build) {
  ConfigJob job{&build, std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kConfigStackBytes);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, run_config_job, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    std::fprintf(stderr, "quintavo: não foi possível iniciar a thread de configuração (erro %d)\n", rc);
    std::fflush(stderr);
    _exit(101);
  }
  // The job lives in this frame, so the thread must have ended before it is read or goes away.
  pthread_join(thread, nullptr);
  // The result is set by now, because a failed build has already ended the process.
  return std::move(*job.result);
}

std::unique_ptr<shell::Application> build_or_exit(shell::Builder& builder, shell::AppConfig config,
                                                  const shell::AssetTable& assets) {
  std::unique_ptr<shell::Application> app;
  try {
    app = builder.build(std::move(config), assets);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "erro ao iniciar o Quintavo: %s\n", e.what());
    std::fflush(stderr);
    _exit(101);
  }
  if (app->handed_over()) {
    std::fprintf(stderr, "O Quintavo já está aberto: a janela aberta foi trazida para a frente\n");
    std::fflush(stderr);
    _exit(0);
  }
  return app;
}

}  // namespace quintavo
