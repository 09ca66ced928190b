/*
 * Answers the page's database calls by checking their arguments, finding the database's pool and
 * handing it a job, or by refusing with a Portuguese text. Each connection string has an Entry,
 * and the shared Impl holds those entries with the suspended and exited flags under one mutex. A
 * load prepares the file, runs the pending migrations and only then publishes the pool that
 * statements look up. Loading, closing and suspending take the entry's load_mu first and Impl::mu
 * second, never the reverse. Commit and rollback find their pool by transaction id instead of by
 * database.
 */
#include "shell/sql/sql_bridge.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "shell/main_thread.h"
#include "shell/runtime.h"
#include "shell/sql/migrator.h"
#include "shell/sql/pool.h"

#ifndef QUINTAVO_SQL_MAX_CONNECTIONS
// The build can set these values. default_limits copies them into a Limits, then lets the
// environment replace three of the times.
#define QUINTAVO_SQL_MAX_CONNECTIONS 10
#endif
#ifndef QUINTAVO_SQL_QUEUE_CAPACITY
#define QUINTAVO_SQL_QUEUE_CAPACITY 32
#endif
#ifndef QUINTAVO_SQL_BUSY_TIMEOUT_MS
#define QUINTAVO_SQL_BUSY_TIMEOUT_MS 5000
#endif
#ifndef QUINTAVO_SQL_TX_IDLE_MS
#define QUINTAVO_SQL_TX_IDLE_MS 10000
#endif
#ifndef QUINTAVO_SQL_TX_LIMIT_MS
#define QUINTAVO_SQL_TX_LIMIT_MS 60000
#endif
#ifndef QUINTAVO_TEST_FIXTURES
#define QUINTAVO_TEST_FIXTURES 0
#endif
#ifndef QUINTAVO_SQL_STATEMENT_LIMIT_MS
#define QUINTAVO_SQL_STATEMENT_LIMIT_MS 60000
#endif

namespace quintavo::shell::sql {

namespace {

constexpr const char* kExitingText = "O Quintavo está encerrando";

// One entry per connection string, made by the constructor or by the first load and not erased
// from the map afterwards. load_mu is held through a whole load or shutdown, which may be slow,
// while Impl::mu is held only for short lookups.
struct Entry {
  std::mutex load_mu;  // loads, closes and suspends of one string run one at a time
  // Unset means nothing is left to migrate: either the string has no registered migrations or an
  // earlier load applied them. An empty list is still a set value and goes through migrate once.
  std::optional<std::vector<Migration>> pending;  // kept until a load succeeds
  std::shared_ptr<Pool> pool;                    // set while loaded (guarded by Impl::mu)
  // Guarded by Impl::mu: the pages that loaded it and have not closed it,
  // and the pages that closed it (refused until they load it again).
  std::set<std::string> users;
  std::set<std::string> closed;
};

// The file name of a connection string "sqlite:<name>": a plain name inside
// the application folder. Empty when the string is not of that form.
std::string file_name_of(const std::string& connection) {
  constexpr std::string_view scheme = "sqlite:";
  if (!connection.starts_with(scheme)) return {};
  std::string name = connection.substr(scheme.size());
  // Refuses the empty name, the two folder names and a leading colon, so "sqlite::memory:", whose
  // name is ":memory:", does not open an in-memory database.
  if (name.empty() || name == "." || name == ".." || name.front() == ':') return {};
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0' || c == '?') return {};
  // The engine's side files of another database are never opened as one.
  std::string lower;
  // The ending is tested on a lower-cased copy, so "quintavo.db-WAL" is refused like
  // "quintavo.db-wal"; the name returned keeps its own case. The cast is needed because tolower is
  // undefined for negative values.
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  for (std::string_view side : {"-wal", "-shm", "-journal"})
    if (lower.ends_with(side)) return {};
  return name;
}

// Hands the call to its database, or refuses it with `refusal` when there is none.
void submit(Call& call, Job job, const std::shared_ptr<Pool>& pool, const std::string& refusal) {
  if (!pool) {
    call.responder.reject(refusal);
    return;
  }
  job.page = call.page;
  job.responder = call.responder;
  job.may_run_here = !on_main_thread();  // the window's thread never runs a statement
  pool->submit(std::move(job));
}

std::string invalid_argument(const std::string& operation, const char* key, const char* expected) {
  return "Argumento inválido em " + operation + ": " + key + " deve ser " + expected;
}

}  // namespace

// Held by shared_ptr because the operations and the blocking tasks keep their own copies, so a
// task still running when the service is destroyed finds its state alive and the exited flag set.
struct SqlService::Impl {
  Limits limits;
  Migrated on_migrated;
  std::filesystem::path folder;

  std::mutex mu;
  std::map<std::string, std::shared_ptr<Entry>> entries;
  bool suspended = false;
  bool exited = false;

  // Finds or creates the entry; call it with mu held. The constructor is the exception, as nothing
  // else can reach the new Impl yet.
  std::shared_ptr<Entry> entry(const std::string& connection) {
    auto& e = entries[connection];
    if (!e) e = std::make_shared<Entry>();
    return e;
  }

  // The refusal for any call now, or empty.
  std::string refusal() const {
    if (exited) return kExitingText;
    if (suspended) return kSuspendedText;
    return {};
  }

  // With mu held: `page` uses the database of `e` from now on.
  static void opened_by(Entry& e, const std::string& page) {
    e.closed.erase(page);
    e.users.insert(page);
  }

  void load(const std::string& connection, const std::string& page, Responder responder) {
    std::shared_ptr<Entry> e;
    {
      std::lock_guard lock(mu);
      if (auto r = refusal(); !r.empty()) {
        responder.reject(r);
        return;
      }
      e = entry(connection);
    }
    std::filesystem::path file = folder / file_name_of(connection);
    // Two pages loading the same string at once meet here: the second waits, then finds the pool
    // below and skips the file work, so the migrations run once.
    std::lock_guard serial(e->load_mu);
    {
      std::lock_guard lock(mu);
      // Asked again because the wait for load_mu may have lasted through a suspend or an exit,
      // after which the file must not be touched.
      if (auto r = refusal(); !r.empty()) {
        responder.reject(r);
        return;
      }
      if (e->pool) {
        opened_by(*e, page);
        responder.resolve(connection);
        return;
      }
    }
    if (Status prepared = prepare_file(file); !prepared.is_ok()) {
      responder.settle(Outcome::from(prepared));
      return;
    }
    // The migrations run on a connection of their own that ends with this block, before the new
    // pool exists, so no page statement meets a half-migrated schema through it.
    if (e->pending) {
      Connection migrating;
      Status migrated = migrating.open(file, limits.busy_timeout);
      if (migrated.is_ok()) migrated = migrate(migrating, *e->pending);
      if (!migrated.is_ok()) {
        responder.settle(Outcome::from(migrated));
        return;
      }
      // Cleared only after success and before the callback, so a failed load tries the migrations
      // again, while a load after a close skips both them and on_migrated.
      e->pending.reset();
      if (on_migrated) on_migrated(file);
    }
    {
      // The flags are not asked a third time: a suspend or exit that began meanwhile has set its
      // flag and waits in shut for load_mu, so it shuts this new pool once the load returns.
      std::lock_guard lock(mu);
      e->pool = std::make_shared<Pool>(file, limits);
      opened_by(*e, page);
    }
    responder.resolve(connection);
  }

  // Returns the pool the statement goes to, or null with refusal_text filled. A page need not have
  // loaded the database itself: another page's load is enough, unless this page has closed it. The
  // returned shared_ptr keeps the pool alive after mu is released.
  std::shared_ptr<Pool> loaded(const std::string& connection, const std::string& page, std::string& refusal_text) {
    std::lock_guard lock(mu);
    refusal_text = refusal();
    if (!refusal_text.empty()) return nullptr;
    auto it = entries.find(connection);
    if (it == entries.end() || !it->second->pool || it->second->closed.contains(page)) {
      refusal_text = "Banco de dados não carregado: " + connection;
      return nullptr;
    }
    return it->second->pool;
  }

  // Commit and rollback name no database, so the id is looked for in each loaded pool. An id that
  // none of them owns gets the same text whether it ended or never existed.
  std::shared_ptr<Pool> owner_of(const std::string& tx, std::string& refusal_text) {
    std::lock_guard lock(mu);
    refusal_text = refusal();
    if (!refusal_text.empty()) return nullptr;
    for (auto& [name, e] : entries)
      if (e->pool && e->pool->owns_transaction(tx)) return e->pool;
    refusal_text = kTransactionGoneText;
    return nullptr;
  }

  // Copies the list so that callers can wait on load_mu or on a pool without holding mu, which
  // would stall the calls to other databases and reverse the lock order.
  std::vector<std::shared_ptr<Entry>> all_entries() {
    std::lock_guard lock(mu);
    std::vector<std::shared_ptr<Entry>> list;
    for (auto& [name, e] : entries) list.push_back(e);
    return list;
  }

  // Shuts the pool of `e` down; `unload` also forgets it, so calls need a new load.
  void shut(Entry& e, const std::string& refusal_text, bool unload, bool stop_queued = false) {
    std::lock_guard serial(e.load_mu);
    std::shared_ptr<Pool> pool;
    {
      std::lock_guard lock(mu);
      pool = e.pool;
      // Taken out before the shutdown, so calls arriving meanwhile are refused as not loaded.
      // Without unload the pool stays in the entry, and the same one serves again after resume.
      if (unload) e.pool.reset();
    }
    if (pool) pool->shut_down(refusal_text, stop_queued);
  }

  // Forgets a page that has gone, its closed mark included. The connections are not closed here
  // even when no user is left; only close_for looks at that.
  void drop_page(const std::string& page) {
    for (auto& e : all_entries()) {
      std::shared_ptr<Pool> pool;
      {
        std::lock_guard lock(mu);
        pool = e->pool;
        e->users.erase(page);
        e->closed.erase(page);
      }
      if (pool) pool->drop_page(page);
    }
  }

  // The page's close of `e`: its transactions are rolled back and its later
  // calls refused; the last page's close closes the connections.
  void close_for(Entry& e, const std::string& page) {
    std::shared_ptr<Pool> pool;
    bool last = false;
    {
      std::lock_guard lock(mu);
      e.users.erase(page);
      e.closed.insert(page);
      last = e.users.empty();
      pool = e.pool;
    }
    if (last) shut(e, kClosedText, true);
    else if (pool) pool->drop_page(page);
  }
};

Limits default_limits() {
  Limits limits;
  limits.max_connections = QUINTAVO_SQL_MAX_CONNECTIONS;
  limits.queue_capacity = QUINTAVO_SQL_QUEUE_CAPACITY;
  limits.busy_timeout = std::chrono::milliseconds(QUINTAVO_SQL_BUSY_TIMEOUT_MS);
  limits.transaction_idle = std::chrono::milliseconds(QUINTAVO_SQL_TX_IDLE_MS);
  limits.transaction_limit = std::chrono::milliseconds(QUINTAVO_SQL_TX_LIMIT_MS);
  limits.statement_limit = std::chrono::milliseconds(QUINTAVO_SQL_STATEMENT_LIMIT_MS);
  // Accepts a whole positive decimal number: "400" gives 400 ms, while "400ms", "0" and "-5" leave
  // the build's value in place.
  auto test_override = [](const char* name, std::chrono::milliseconds& out) {
    const char* text = std::getenv(name);
    if (!text) return;
    char* end = nullptr;
    long ms = std::strtol(text, &end, 10);
    if (end && *end == '\0' && ms > 0) out = std::chrono::milliseconds(ms);
  };
  test_override("QUINTAVO_TEST_SQL_TX_IDLE_MS", limits.transaction_idle);
  test_override("QUINTAVO_TEST_SQL_TX_LIMIT_MS", limits.transaction_limit);
  test_override("QUINTAVO_TEST_SQL_STATEMENT_LIMIT_MS", limits.statement_limit);
  return limits;
}

// The migrations belong to this one connection string; another string loads without any. Even an
// empty list is registered, so the first load still runs migrate and the callback.
SqlService::SqlService(std::vector<Migration> migrations, std::string connection_string, Limits limits,
                       Migrated migrated)
    : impl_(std::make_shared<Impl>()) {
  impl_->limits = limits;
  impl_->on_migrated = std::move(migrated);
  impl_->entry(connection_string)->pending = std::move(migrations);
}

SqlService::~SqlService() { close_all(); }

void SqlService::install(AppHandle& app) { attach(app.bridge(), app.data_dir()); }

void SqlService::on_exit() { close_all(); }

void SqlService::attach(Bridge& bridge, std::filesystem::path folder) {
  // Stored before an operation is registered, since load reads the folder without a lock.
  impl_->folder = std::move(folder);
  auto impl = impl_;

  auto connection_arg = [](Call& call, std::string& out) {
    const Json& db = call.args.contains("db") ? call.args["db"] : Json();
    if (!db.is_string()) {
      call.responder.reject(invalid_argument(call.name, "db", "um texto"));
      return false;
    }
    out = db.get<std::string>();
    if (file_name_of(out).empty()) {
      call.responder.reject("Conexão inválida: " + out +
                            " (use sqlite:<arquivo>, um arquivo na pasta do aplicativo)");
      return false;
    }
    return true;
  };
  auto tx_arg = [](Call& call, std::string& out, bool required) {
    const Json& tx = call.args.contains("tx") ? call.args["tx"] : Json();
    // A missing optional tx leaves the text empty, as for a statement outside a transaction. When
    // tx is required, a null falls through to the type check and is refused.
    if (tx.is_null() && !required) return true;
    if (!tx.is_string()) {
      call.responder.reject(invalid_argument(call.name, "tx", "um texto"));
      return false;
    }
    out = tx.get<std::string>();
    return true;
  };

  bridge.add_operation("shell:sql.load", [impl, connection_arg](Call& call) {
    std::string connection;
    if (!connection_arg(call, connection)) return;
    // A load can wait for another load and run migrations, so it leaves the calling thread. The
    // page and the responder are copied so that the task does not depend on the call object.
    Runtime::instance().spawn_blocking([impl, connection, page = call.page, responder = call.responder]() mutable {
      impl->load(connection, page, responder);
    });
  });

  // A select's "shape": "rows" (the default) or "columns", and with columns
  // a "dictionary" of column names (RowShape).
  auto shape_arg = [](Call& call, RowShape& out) {
    const Json& shape = call.args.contains("shape") ? call.args["shape"] : Json();
    if (!shape.is_null() && shape != "rows" && shape != "columns") {
      call.responder.reject(invalid_argument(call.name, "shape", "\"rows\" ou \"columns\""));
      return false;
    }
    out.columns = shape == "columns";
    const Json& dictionary = call.args.contains("dictionary") ? call.args["dictionary"] : Json();
    if (dictionary.is_null()) return true;
    bool names = out.columns && dictionary.is_array() &&
                 std::all_of(dictionary.begin(), dictionary.end(), [](const Json& n) { return n.is_string(); });
    if (!names) {
      call.responder.reject(invalid_argument(call.name, "dictionary", "uma lista de nomes de coluna, com shape \"columns\""));
      return false;
    }
    for (const auto& n : dictionary) out.dictionary.push_back(n.get<std::string>());
    return true;
  };

  auto statement = [impl, connection_arg, tx_arg, shape_arg](JobKind kind) {
    // The outer call fixes the kind and this inner lambda is the handler, so execute, select and
    // begin share one path. Begin skips the query, values and tx checks and ignores those
    // arguments.
    return [impl, connection_arg, tx_arg, shape_arg, kind](Call& call) {
      Job job;
      job.kind = kind;
      std::string connection;
      if (!connection_arg(call, connection)) return;
      if (kind != JobKind::Begin) {
        const Json& query = call.args.contains("query") ? call.args["query"] : Json();
        if (!query.is_string()) return (void)call.responder.reject(invalid_argument(call.name, "query", "um texto"));
        job.query = query.get<std::string>();
        const Json& values = call.args.contains("values") ? call.args["values"] : Json();
        if (!values.is_null() && !values.is_array())
          return (void)call.responder.reject(invalid_argument(call.name, "values", "uma lista"));
        if (values.is_array()) job.values = values;
        if (!tx_arg(call, job.tx, false)) return;
        if (kind == JobKind::Select && !shape_arg(call, job.shape)) return;
      }
      std::string refusal;
      // loaded writes refusal while the arguments are evaluated; submit takes it by reference and
      // reads it only afterwards, so the text is there when the pool is null.
      submit(call, std::move(job), impl->loaded(connection, call.page, refusal), refusal);
    };
  };
  bridge.add_operation("shell:sql.execute", statement(JobKind::Execute), Bridge::Affinity::AnyThread);
  bridge.add_operation("shell:sql.select", statement(JobKind::Select), Bridge::Affinity::AnyThread);
  bridge.add_operation("shell:sql.begin", statement(JobKind::Begin), Bridge::Affinity::AnyThread);

  bridge.add_operation(
      "shell:sql.batch",
      [impl, connection_arg, tx_arg](Call& call) {
        Job job;
        job.kind = JobKind::Batch;
        std::string connection;
        if (!connection_arg(call, connection)) return;
        const Json& statements = call.args.contains("statements") ? call.args["statements"] : Json();
        auto well_formed = [](const Json& s) {
          if (!s.is_object() || !s.contains("query") || !s["query"].is_string()) return false;
          return !s.contains("values") || s["values"].is_null() || s["values"].is_array();
        };
        // The whole list is checked before the job is submitted, so a bad third item refuses the
        // batch with its first two not run.
        if (!statements.is_array() || !std::all_of(statements.begin(), statements.end(), well_formed))
          return (void)call.responder.reject(
              invalid_argument(call.name, "statements", "uma lista de instruções {query, values}"));
        // Each item is rebuilt with just the two keys, so its values are a list in every case:
        // {"query":"SELECT 1"} becomes {"query":"SELECT 1","values":[]}.
        for (const auto& s : statements)
          job.statements.push_back(
              Json{{"query", s["query"]}, {"values", s.contains("values") && s["values"].is_array() ? s["values"] : Json::array()}});
        if (!tx_arg(call, job.tx, false)) return;
        std::string refusal;
        submit(call, std::move(job), impl->loaded(connection, call.page, refusal), refusal);
      },
      Bridge::Affinity::AnyThread);

  auto ending = [impl, tx_arg](JobKind kind) {
    return [impl, tx_arg, kind](Call& call) {
      Job job;
      job.kind = kind;
      if (!tx_arg(call, job.tx, true)) return;
      std::string refusal;
      auto pool = impl->owner_of(job.tx, refusal);
      submit(call, std::move(job), pool, refusal);
    };
  };
  bridge.add_operation("shell:sql.commit", ending(JobKind::Commit), Bridge::Affinity::AnyThread);
  bridge.add_operation("shell:sql.rollback", ending(JobKind::Rollback), Bridge::Affinity::AnyThread);

  bridge.add_operation("shell:sql.close", [impl](Call& call) {
    const Json& db = call.args.contains("db") ? call.args["db"] : Json();
    if (!db.is_null() && !db.is_string())
      return (void)call.responder.reject(invalid_argument(call.name, "db", "um texto"));
    std::optional<std::string> only;
    if (db.is_string()) only = db.get<std::string>();
    Runtime::instance().spawn_blocking([impl, only, page = call.page, responder = call.responder]() mutable {
      std::vector<std::shared_ptr<Entry>> targets;
      {
        std::lock_guard lock(impl->mu);
        if (auto r = impl->refusal(); !r.empty()) return (void)responder.reject(r);
        for (auto& [name, e] : impl->entries)
          if (!only || *only == name) targets.push_back(e);
      }
      // Done after the lock is released, since close_for takes mu itself and one thread cannot
      // lock a std::mutex twice.
      for (auto& e : targets) impl->close_for(*e, page);
      responder.resolve(nullptr);
    });
  });

#if QUINTAVO_TEST_FIXTURES
  // Test builds only: a script run as our own statement on a connection of
  // its own (the schema changes a test needs, such as a trigger that makes a
  // write fail), which the page's statements may not make. With `values`, the
  // query is one page statement instead, and the answer says how many rows it
  // read and the engine's steps for them: {rows, steps}.
  bridge.add_operation("shell:sql.fixture", [impl, connection_arg](Call& call) {
    std::string connection;
    if (!connection_arg(call, connection)) return;
    const Json& query = call.args.contains("query") ? call.args["query"] : Json();
    if (!query.is_string()) return (void)call.responder.reject(invalid_argument(call.name, "query", "um texto"));
    const Json& values = call.args.contains("values") ? call.args["values"] : Json();
    if (!values.is_null() && !values.is_array())
      return (void)call.responder.reject(invalid_argument(call.name, "values", "uma lista"));
    std::string refusal;
    if (!impl->loaded(connection, call.page, refusal)) return (void)call.responder.reject(refusal);
    Runtime::instance().spawn_blocking([file = impl->folder / file_name_of(connection), busy = impl->limits.busy_timeout,
                                        script = query.get<std::string>(), values, responder = call.responder]() mutable {
      Connection own;
      Status opened = own.open(file, busy);
      // Without values, or when the open failed, the answer is a bare status; only with values
      // does the query run as one counted statement.
      if (!opened.is_ok() || values.is_null())
        return (void)responder.settle(Outcome::from(opened.is_ok() ? own.exec(script.c_str()) : opened));
      Outcome read = own.run(script, values, true);
      if (!read.is_ok()) return (void)responder.settle(read);
      responder.resolve(Json{{"rows", read.value().size()}, {"steps", own.last_steps()}});
    });
  });
#endif

  bridge.add_page_gone_listener([weak = std::weak_ptr<Impl>(impl_)](const std::string& page) {
    if (auto impl = weak.lock()) impl->drop_page(page);
  });
}

void SqlService::suspend() {
  {
    // The flag goes up before the pools are shut, so a load arriving between the two steps is
    // refused and cannot reopen a file already closed.
    std::lock_guard lock(impl_->mu);
    impl_->suspended = true;
  }
  for (auto& e : impl_->all_entries()) impl_->shut(*e, kSuspendedText, false);
}

void SqlService::resume() {
  std::lock_guard lock(impl_->mu);
  // suspend kept the pools in their entries, so pages go on without a new load. After an exit this
  // changes nothing, as refusal tests exited first.
  impl_->suspended = false;
}

void SqlService::close_all() {
  {
    std::lock_guard lock(impl_->mu);
    impl_->exited = true;
  }
  for (auto& e : impl_->all_entries()) impl_->shut(*e, kExitingText, true, true);
}

}  // namespace quintavo::shell::sql

namespace quintavo::shell {

std::shared_ptr<Service> make_sql_service(std::vector<sql::Migration> migrations, std::string connection_string,
                                          sql::Migrated migrated) {
  return std::make_shared<sql::SqlService>(std::move(migrations), std::move(connection_string), sql::default_limits(),
                                           std::move(migrated));
}

}  // namespace quintavo::shell
