#include "shell/sql/statement.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "shell/text/hex.h"
#include "shell/text/utf8.h"

namespace quintavo::shell::sql {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Leaves a cached statement ready for its next use: reset (which also ends
// the read it held) and without bindings.
struct Reset {
  sqlite3_stmt* stmt;
  ~Reset() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

// The value index a placeholder refers to: `$N` and `?N` by their number,
// a bare `?` by its position; 0 for any other form.
int placeholder_index(sqlite3_stmt* stmt, int position) {
  const char* name = sqlite3_bind_parameter_name(stmt, position);
  if (!name) return position;
  std::string_view n(name);
  if (n.size() < 2 || (n[0] != '$' && n[0] != '?')) return 0;
  int value = 0;
  auto [end, ec] = std::from_chars(n.data() + 1, n.data() + n.size(), value);
  if (ec != std::errc() || end != n.data() + n.size() || value < 1) return 0;
  return value;
}

int bind(sqlite3_stmt* stmt, int position, const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return sqlite3_bind_null(stmt, position);
    case Json::value_t::boolean:
      return sqlite3_bind_text(stmt, position, v.get<bool>() ? "true" : "false", -1, SQLITE_STATIC);
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return sqlite3_bind_double(stmt, position, v.get<double>());
    case Json::value_t::string: {
      const auto& s = v.get_ref<const std::string&>();
      return sqlite3_bind_text64(stmt, position, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    case Json::value_t::binary: {
      const auto& b = v.get_binary();
      return sqlite3_bind_blob64(stmt, position, b.data(), b.size(), SQLITE_STATIC);
    }
    case Json::value_t::array:
    case Json::value_t::object: {
      std::string text = v.dump(-1, ' ', false, Json::error_handler_t::replace);
      return sqlite3_bind_text64(stmt, position, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
  }
  return sqlite3_bind_null(stmt, position);
}

// Appends `text` as a JSON string, repaired as repair_utf8 does.
void append_string(std::string& out, const unsigned char* p, std::size_t n) {
  const std::string_view bytes(reinterpret_cast<const char*>(p), n);
  out.push_back('"');
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    if (c < 0x80) {
      out.push_back('\\');
      switch (c) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '\n': out.push_back('n'); break;
        case '\r': out.push_back('r'); break;
        case '\t': out.push_back('t'); break;
        case '\b': out.push_back('b'); break;
        case '\f': out.push_back('f'); break;
        default:
          out += "u00";
          append_hex_byte(out, c);
      }
      ++i;
      continue;
    }
    Utf8Unit unit = utf8_unit_at(bytes, i);
    if (unit.valid) out.append(bytes.substr(i, unit.length));
    else out.append(kReplacementCharacter);
    i += unit.length;
  }
  out.push_back('"');
}

// Appends one column of the current row as JSON: INTEGER as an integer, REAL
// as a number (written with a decimal point), TEXT as a string, NULL as null,
// BLOB as an array of byte values.
void append_column(std::string& out, sqlite3_stmt* stmt, int i) {
  char number[32];
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
      out.append(number, std::to_chars(number, number + sizeof number, sqlite3_column_int64(stmt, i)).ptr);
      return;
    case SQLITE_FLOAT: {
      double v = sqlite3_column_double(stmt, i);
      if (!std::isfinite(v)) {
        out += "null";
        return;
      }
      char* end = std::to_chars(number, number + sizeof number, v).ptr;
      out.append(number, end);
      if (std::string_view(number, static_cast<std::size_t>(end - number)).find_first_of(".e") == std::string_view::npos)
        out += ".0";
      return;
    }
    case SQLITE_TEXT:
      append_string(out, sqlite3_column_text(stmt, i), static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
      return;
    case SQLITE_BLOB: {
      auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, i));
      int n = sqlite3_column_bytes(stmt, i);
      out.push_back('[');
      for (int k = 0; k < n; ++k) {
        if (k) out.push_back(',');
        out.append(number, std::to_chars(number, number + sizeof number, static_cast<int>(p[k])).ptr);
      }
      out.push_back(']');
      return;
    }
    default:
      out += "null";
  }
}

// VACUUM INTO writes a copy to a path of the statement's choosing, which the
// authorizer does not see; like ATTACH it is refused.
bool is_vacuum_into(std::string_view sql) {
  auto word_at = [&](std::size_t i, std::string_view word) {
    if (sql.size() - i < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
      if (std::toupper(static_cast<unsigned char>(sql[i + k])) != word[k]) return false;
    std::size_t end = i + word.size();
    return end == sql.size() || !(std::isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_');
  };
  std::size_t i = 0;
  while (i < sql.size() && !std::isalpha(static_cast<unsigned char>(sql[i]))) {
    if (sql.compare(i, 2, "--") == 0) {
      std::size_t eol = sql.find('\n', i);
      i = eol == std::string_view::npos ? sql.size() : eol + 1;
    } else if (sql.compare(i, 2, "/*") == 0) {
      std::size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? sql.size() : end + 2;
    } else {
      ++i;
    }
  }
  if (!word_at(i, "VACUUM")) return false;
  for (std::size_t k = i + 6; k < sql.size(); ++k) {
    bool starts_word = !(std::isalnum(static_cast<unsigned char>(sql[k - 1])) || sql[k - 1] == '_');
    if (starts_word && word_at(k, "INTO")) return true;
  }
  return false;
}

}  // namespace

bool only_filler(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (is_blank(c) || c == ';') {
      ++i;
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      std::size_t eol = s.find('\n', i + 2);
      i = eol == std::string_view::npos ? s.size() : eol + 1;
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      std::size_t end = s.find("*/", i + 2);
      i = end == std::string_view::npos ? s.size() : end + 2;  // an open comment runs to the end
    } else {
      return false;
    }
  }
  return true;
}

Connection::~Connection() { close(); }

std::string Connection::open(const std::filesystem::path& file, std::chrono::milliseconds busy_timeout, bool create) {
  close();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (Status opened = database_.open(file.native(), flags, busy_timeout); !opened.is_ok()) return opened.message();
  if (auto error = exec("PRAGMA foreign_keys = ON"); !error.empty()) {
    close();
    return error;
  }
  sqlite3_set_authorizer(database_.handle(), &Connection::authorize, this);
  return {};
}

void Connection::close() {
  clear_cache();
  database_.close();
}

void Connection::clear_cache() {
  cache_index_.clear();
  for (auto& entry : cache_) sqlite3_finalize(entry.stmt);
  cache_.clear();
}

sqlite3_stmt* Connection::prepare_page(std::string_view query, Outcome& error) {
  if (auto hit = cache_index_.find(query); hit != cache_index_.end()) {
    cache_.splice(cache_.begin(), cache_, hit->second);
    return hit->second->stmt;
  }
  sqlite3_stmt* stmt = nullptr;
  struct Owned {
    sqlite3_stmt*& stmt;
    ~Owned() { sqlite3_finalize(stmt); }
  } owned{stmt};
  const char* rest = query.data();
  const char* end = query.data() + query.size();
  // Skip empty statements (";", comments) in front of the first real one.
  while (!stmt && rest < end) {
    const char* tail = nullptr;
    page_statement_ = true;
    int rc = sqlite3_prepare_v3(database_.handle(), rest, static_cast<int>(end - rest), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    page_statement_ = false;
    if (rc != SQLITE_OK) return error = Outcome::fail(sqlite3_errmsg(database_.handle())), nullptr;
    if (tail == rest) break;
    rest = tail;
  }
  if (!only_filler(std::string_view(rest, static_cast<std::size_t>(end - rest))))
    return error = Outcome::fail(kOneStatementText), nullptr;
  if (stmt && is_vacuum_into(sqlite3_sql(stmt))) return error = Outcome::fail("not authorized"), nullptr;
  if (!stmt) return nullptr;
  if (cache_.size() >= kCachedStatements) {
    cache_index_.erase(cache_.back().query);
    sqlite3_finalize(cache_.back().stmt);
    cache_.pop_back();
  }
  cache_.push_front(Cached{std::string(query), stmt});
  cache_index_.emplace(cache_.front().query, cache_.begin());
  stmt = nullptr;  // the cache owns it now
  return cache_.front().stmt;
}

int Connection::authorize(void* self, int action, const char*, const char*, const char*, const char*) {
  if (!static_cast<Connection*>(self)->page_statement_) return SQLITE_OK;
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_TRANSACTION:  // transactions go through begin/commit/rollback, which pin a connection
    case SQLITE_SAVEPOINT:
      return SQLITE_DENY;
    default:
      return SQLITE_OK;
  }
}

std::string Connection::exec(const char* sql) { return database_.exec(sql).message(); }

Outcome Connection::run(std::string_view query, const Json& values, bool rows) {
  Outcome error = Outcome::ok();
  sqlite3_stmt* stmt = prepare_page(query, error);
  if (!error.is_ok()) return error;
  if (!stmt) return rows ? Outcome::ok(Json::array()) : Outcome::ok(Json{{"rowsAffected", 0}, {"lastInsertId", 0}});
  Reset reset{stmt};

  int count = sqlite3_bind_parameter_count(stmt);
  for (int p = 1; p <= count; ++p) {
    int index = placeholder_index(stmt, p);
    if (index == 0)
      return Outcome::fail(std::string("Marcador não suportado: ") + sqlite3_bind_parameter_name(stmt, p) +
                           " (use $1, $2, ...)");
    static const Json null_value;
    const Json& v = values.is_array() && static_cast<std::size_t>(index) <= values.size() ? values[index - 1] : null_value;
    if (bind(stmt, p, v) != SQLITE_OK) return Outcome::fail(sqlite3_errmsg(database_.handle()));
  }

  sqlite3_int64 changes_before = sqlite3_total_changes64(database_.handle());
  // Rows are written straight into JSON text: one object per row, keyed by
  // column name or alias, in column order.
  std::string text;
  std::vector<std::string> keys;
  int columns = 0;
  if (rows) text.push_back('[');
  bool first_row = true;
  for (;;) {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) return Outcome::fail(sqlite3_errmsg(database_.handle()));
    if (!rows) continue;
    if (first_row) {
      // Read once the statement runs: a schema change since it was prepared
      // (a column added) prepares it again inside the first step.
      columns = sqlite3_column_count(stmt);
      for (int i = 0; i < columns; ++i) {
        const char* name = sqlite3_column_name(stmt, i);
        std::string key(i == 0 ? "{" : ",");
        append_string(key, reinterpret_cast<const unsigned char*>(name ? name : ""), name ? std::strlen(name) : 0);
        key.push_back(':');
        keys.push_back(std::move(key));
      }
    } else {
      text.push_back(',');
    }
    first_row = false;
    for (int i = 0; i < columns; ++i) {
      text += keys[static_cast<std::size_t>(i)];
      append_column(text, stmt, i);
    }
    text.push_back(columns == 0 ? '{' : '}');
    if (columns == 0) text.push_back('}');
  }
  if (rows) {
    text.push_back(']');
    return Outcome::ok_json_text(std::move(text));
  }
  // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE, so
  // a statement that changed nothing (DDL, a SELECT) answers 0.
  sqlite3_int64 affected = sqlite3_total_changes64(database_.handle()) != changes_before ? sqlite3_changes64(database_.handle()) : 0;
  return Outcome::ok(Json{{"rowsAffected", affected}, {"lastInsertId", sqlite3_last_insert_rowid(database_.handle())}});
}

}  // namespace quintavo::shell::sql
