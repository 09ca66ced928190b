#include "shell/sql/statement.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <set>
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

// Every integer up to this magnitude is exactly a double.
constexpr std::int64_t kLargestExactInteger = std::int64_t{1} << 53;

int bind(sqlite3_stmt* stmt, int position, const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return sqlite3_bind_null(stmt, position);
    case Json::value_t::boolean:
      return sqlite3_bind_text(stmt, position, v.get<bool>() ? "true" : "false", -1, SQLITE_STATIC);
    // Numbers bind as REAL; an integer beyond 2^53, which a double would
    // change, binds as the 64-bit integer it is.
    case Json::value_t::number_integer: {
      auto i = v.get<std::int64_t>();
      if (i > kLargestExactInteger || i < -kLargestExactInteger) return sqlite3_bind_int64(stmt, position, i);
      return sqlite3_bind_double(stmt, position, static_cast<double>(i));
    }
    case Json::value_t::number_unsigned: {
      auto u = v.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(kLargestExactInteger) &&
          u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return sqlite3_bind_int64(stmt, position, static_cast<std::int64_t>(u));
      return sqlite3_bind_double(stmt, position, static_cast<double>(u));
    }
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

bool plain_ascii(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// Appends `text` as a JSON string, repaired as repair_utf8 does.
template <class Out>
void append_string(Out& out, const unsigned char* p, std::size_t n) {
  const std::string_view bytes(reinterpret_cast<const char*>(p), n);
  out.push_back('"');
  std::size_t i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (plain_ascii(c)) {
      std::size_t run = i + 1;
      while (run < n && plain_ascii(p[run])) ++run;
      out.append(bytes.substr(i, run - i));
      i = run;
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
        default: {
          const char byte = static_cast<char>(c);
          out += "u00";
          out += to_hex(std::string_view(&byte, 1));
        }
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

// Appends a number's shortest text, written into `number`; answers that text.
template <class Out, class Number>
std::string_view append_number(Out& out, Number value, char (&number)[32]) {
  char* end = std::to_chars(number, number + sizeof number, value).ptr;
  out.append(number, static_cast<std::size_t>(end - number));
  return std::string_view(number, static_cast<std::size_t>(end - number));
}

// Appends one column of the current row as JSON: INTEGER as an integer, REAL
// as a number (written with a decimal point), TEXT as a string, NULL as null,
// BLOB as an array of byte values.
template <class Out>
void append_column(Out& out, sqlite3_stmt* stmt, int i) {
  char number[32];
  auto put = [&](auto value) { return append_number(out, value, number); };
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
      put(sqlite3_column_int64(stmt, i));
      return;
    case SQLITE_FLOAT: {
      double v = sqlite3_column_double(stmt, i);
      if (!std::isfinite(v)) {
        out += "null";
        return;
      }
      if (put(v).find_first_of(".e") == std::string_view::npos) out += ".0";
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
        put(static_cast<int>(p[k]));
      }
      out.push_back(']');
      return;
    }
    default:
      out += "null";
  }
}

// The result's columns as an answer names them: a name given twice is one
// entry, where it first stands, holding the later column (as a JSON reader
// would keep a key given twice). Read once the statement runs: a schema
// change since it was prepared (a column added) prepares it again inside
// the first step.
struct Field {
  std::string_view name;
  int column;
};
std::vector<Field> fields_of(sqlite3_stmt* stmt) {
  std::vector<Field> fields;
  int columns = sqlite3_column_count(stmt);
  for (int i = 0; i < columns; ++i) {
    const char* name = sqlite3_column_name(stmt, i);
    std::string_view n = name ? name : "";
    auto same = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.name == n; });
    if (same != fields.end()) same->column = i;
    else fields.push_back({n, i});
  }
  return fields;
}

template <class Out>
void append_name(Out& out, std::string_view name) {
  append_string(out, reinterpret_cast<const unsigned char*>(name.data()), name.size());
}

// Writes the rows from the current step on as a list of objects; answers the
// last step's code (SQLITE_DONE when every row was written).
int write_objects(AnswerText& text, sqlite3_stmt* stmt, const std::vector<Field>& fields, int rc) {
  std::vector<std::string> keys;  // `{"name":` or `,"name":`
  for (const auto& field : fields) {
    std::string key(keys.empty() ? "{" : ",");
    append_name(key, field.name);
    key.push_back(':');
    keys.push_back(std::move(key));
  }
  text.push_back('[');
  for (bool first = true; rc == SQLITE_ROW; rc = sqlite3_step(stmt), first = false) {
    if (!first) text.push_back(',');
    for (std::size_t i = 0; i < fields.size(); ++i) {
      text += keys[i];
      append_column(text, stmt, fields[i].column);
    }
    text += fields.empty() ? "{}" : "}";
  }
  text.push_back(']');
  return rc;
}

// The distinct values of one dictionary column, each kept once as its JSON
// text, in order, comma-separated, in blocks that live in mappings of their
// own; a table of where each begins finds a value again (its end is where
// the next begins). The answer takes the blocks one by one at the end, each
// released once copied, so the values stand at most once more than in the
// answer, one block at a time.
class ValueList {
 public:
  explicit ValueList(std::string head) : head_(std::move(head)) {}

  // The place in the list of the current row's value of `column`, added when new.
  std::size_t index_of(sqlite3_stmt* stmt, int column) {
    // A value begins below kBlockBytes in its block, so its offset fits 32 bits.
    if (blocks_.empty() || blocks_.back().body_size() >= kBlockBytes) blocks_.emplace_back(kBlockBytes);
    AnswerText& block = blocks_.back();
    mark_ = block.body_size();
    if (!places_.empty()) block.push_back(',');
    auto offset = static_cast<std::uint32_t>(block.body_size());
    append_column(block, stmt, column);
    std::string_view value = block.body().substr(offset);
    auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(value));
    std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      if (slots_[at] == 0) {
        places_.push_back(Place{static_cast<std::uint32_t>(blocks_.size() - 1), offset, hash});
        slots_[at] = static_cast<std::uint32_t>(places_.size());
        if (places_.size() * 2 > slots_.size()) grow();
        return places_.size() - 1;
      }
      std::size_t known = slots_[at] - 1;
      if (places_[known].hash == hash && text_of(known) == value) {
        block.truncate(mark_);  // written once already
        return known;
      }
    }
  }

  // Forgets where the values begin; only the values remain.
  void drop_index() {
    std::vector<Place>().swap(places_);
    std::vector<std::uint32_t>().swap(slots_);
  }

  // Appends `"name":[values]` to `text`, releasing each block once copied.
  void move_into(AnswerText& text) {
    text += head_;
    for (auto& block : blocks_) {
      text += block.body();
      block = AnswerText();
    }
    blocks_.clear();
    text.push_back(']');
  }

 private:
  static constexpr std::size_t kBlockBytes = 4u << 20;
  struct Place {
    std::uint32_t block;
    std::uint32_t offset;
    std::uint32_t hash;
  };
  // The text of a known value: up to the comma before the next one, else to
  // the end of its block (or, in the last block, to where the value being
  // looked up begins).
  std::string_view text_of(std::size_t k) const {
    const Place& p = places_[k];
    std::size_t end = k + 1 < places_.size() && places_[k + 1].block == p.block ? places_[k + 1].offset - 1
                      : p.block + 1 == blocks_.size()                             ? mark_
                                                                                 : blocks_[p.block].body_size();
    return blocks_[p.block].body().substr(p.offset, end - p.offset);
  }
  void grow() {
    std::vector<std::uint32_t> bigger(slots_.size() * 2, 0);
    std::size_t mask = bigger.size() - 1;
    for (std::size_t i = 0; i < places_.size(); ++i) {
      std::size_t at = places_[i].hash & mask;
      while (bigger[at] != 0) at = (at + 1) & mask;
      bigger[at] = static_cast<std::uint32_t>(i + 1);
    }
    slots_.swap(bigger);
  }

  std::string head_;  // `"name":[`
  std::vector<AnswerText> blocks_;
  std::vector<Place> places_;
  std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(16, 0);  // a place's index + 1; 0 is free
  std::size_t mark_ = 0;  // the last block's size before the value being looked up
};

// Writes the rows from the current step on in the columns' shape (RowShape).
int write_columns(AnswerText& text, sqlite3_stmt* stmt, const std::vector<Field>& fields,
                  const std::vector<std::string>& dictionary, int rc) {
  std::vector<ValueList> lists;
  lists.reserve(fields.size());  // so that `coded` keeps pointing at them
  std::vector<ValueList*> coded(fields.size(), nullptr);  // each field's dictionary, if it has one
  text += "{\"columns\":[";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i) text.push_back(',');
    append_name(text, fields[i].name);
    if (std::find(dictionary.begin(), dictionary.end(), fields[i].name) == dictionary.end()) continue;
    std::string head;
    append_name(head, fields[i].name);
    head += ":[";
    coded[i] = &lists.emplace_back(std::move(head));
  }
  text += "],\"rows\":[";
  char number[32];
  for (bool first = true; rc == SQLITE_ROW; rc = sqlite3_step(stmt), first = false) {
    text += first ? "[" : ",[";
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i) text.push_back(',');
      int column = fields[i].column;
      ValueList* list = coded[i];
      if (!list || sqlite3_column_type(stmt, column) == SQLITE_NULL) append_column(text, stmt, column);
      else append_number(text, list->index_of(stmt, column), number);
    }
    text.push_back(']');
  }
  text += "],\"dictionaries\":{";
  for (auto& list : lists) list.drop_index();
  for (std::size_t k = 0; k < lists.size(); ++k) {
    if (k) text.push_back(',');
    lists[k].move_into(text);
  }
  text += "}}";
  return rc;
}

// The first word of a statement's text, upper-cased, after blanks and comments.
std::string first_keyword(std::string_view sql) {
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
  std::string word;
  while (i < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_'))
    word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(sql[i++]))));
  return word;
}

// The kinds of statement a page may run: reads and writes of rows and the
// reading pragmas. Schema changes (CREATE, DROP, ALTER: also a DROP ... IF
// EXISTS of nothing, which the authorizer never sees), VACUUM (also VACUUM
// INTO, which writes a copy to a path the authorizer never sees), ANALYZE,
// REINDEX, EXPLAIN, ATTACH, DETACH and transaction control are not among them.
bool allowed_statement(const std::string& keyword) {
  static const std::set<std::string, std::less<>> allowed = {"SELECT", "VALUES", "WITH",  "INSERT",
                                                             "REPLACE", "UPDATE", "DELETE", "PRAGMA"};
  return allowed.contains(keyword);
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The SQL functions of the engine's core, date, math, window and JSON sets.
bool allowed_function(std::string_view name) {
  static const std::set<std::string, std::less<>> allowed = {
      // core scalar
      "abs", "changes", "char", "coalesce", "concat", "concat_ws", "format", "glob", "hex", "ifnull", "iif", "instr",
      "last_insert_rowid", "length", "like", "likelihood", "likely", "lower", "ltrim", "max", "min", "nullif",
      "octet_length", "printf", "quote", "random", "randomblob", "replace", "round", "rtrim", "sign", "soundex",
      "sqlite_source_id", "sqlite_version", "substr", "substring", "total_changes", "trim", "typeof", "unhex",
      "unicode", "unlikely", "upper", "zeroblob",
      // aggregate
      "avg", "count", "group_concat", "string_agg", "sum", "total",
      // window
      "row_number", "rank", "dense_rank", "percent_rank", "cume_dist", "ntile", "lag", "lead", "first_value",
      "last_value", "nth_value",
      // date and time
      "date", "time", "datetime", "julianday", "unixepoch", "strftime", "timediff", "current_date", "current_time",
      "current_timestamp",
      // math
      "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "ceil", "ceiling", "cos", "cosh", "degrees", "exp",
      "floor", "ln", "log", "log10", "log2", "mod", "pi", "pow", "power", "radians", "sin", "sinh", "sqrt", "tan",
      "tanh", "trunc",
      // JSON
      "json", "jsonb", "json_array", "jsonb_array", "json_array_length", "json_error_position", "json_extract",
      "jsonb_extract", "json_insert", "jsonb_insert", "json_object", "jsonb_object", "json_patch", "jsonb_patch",
      "json_pretty", "json_quote", "json_remove", "jsonb_remove", "json_replace", "jsonb_replace", "json_set",
      "jsonb_set", "json_type", "json_valid", "json_group_array", "jsonb_group_array", "json_group_object",
      "jsonb_group_object", "json_each", "json_tree", "->", "->>"};
  return allowed.contains(lower(name));
}

// Pragmas that only read: the schema's description and the file's checks
// with any argument; the others only in their reading form (no value).
bool allowed_pragma(std::string_view name, const char* argument) {
  static const std::set<std::string, std::less<>> any_argument = {
      "table_info", "table_xinfo", "index_list", "index_info", "index_xinfo", "foreign_key_list", "integrity_check",
      "quick_check"};
  static const std::set<std::string, std::less<>> reading_only = {"user_version", "journal_mode", "foreign_keys"};
  std::string n = lower(name);
  return any_argument.contains(n) || (argument == nullptr && reading_only.contains(n));
}

bool is_schema_table(std::string_view table) {
  std::string t = lower(table);
  return t == "sqlite_master" || t == "sqlite_schema" || t == "sqlite_temp_master" || t == "sqlite_temp_schema";
}

// The engine's own tables (statistics, sequences), which the page reads but
// never writes: statistics would change how later statements are planned.
bool is_protected_table(std::string_view table) {
  std::string t = lower(table);
  return t.starts_with("sqlite_") && !is_schema_table(t);
}

// The name of a statement that changes the schema, from the authorizer's
// code and the schema it names ("temp" in any case is TEMP, as the TEMP
// keyword is); empty for every other action.
std::string schema_change(int action, const char* db) {
  bool temp = db && lower(db) == "temp";
  auto named = [temp](const char* verb, const char* object) {
    return std::string(verb) + (temp ? " TEMP " : " ") + object;
  };
  switch (action) {
    case SQLITE_CREATE_TABLE: return named("CREATE", "TABLE");
    case SQLITE_CREATE_INDEX: return named("CREATE", "INDEX");
    case SQLITE_CREATE_TRIGGER: return named("CREATE", "TRIGGER");
    case SQLITE_CREATE_VIEW: return named("CREATE", "VIEW");
    case SQLITE_CREATE_TEMP_TABLE: return "CREATE TEMP TABLE";
    case SQLITE_CREATE_TEMP_INDEX: return "CREATE TEMP INDEX";
    case SQLITE_CREATE_TEMP_TRIGGER: return "CREATE TEMP TRIGGER";
    case SQLITE_CREATE_TEMP_VIEW: return "CREATE TEMP VIEW";
    case SQLITE_DROP_TABLE: return named("DROP", "TABLE");
    case SQLITE_DROP_INDEX: return named("DROP", "INDEX");
    case SQLITE_DROP_TRIGGER: return named("DROP", "TRIGGER");
    case SQLITE_DROP_VIEW: return named("DROP", "VIEW");
    case SQLITE_DROP_TEMP_TABLE: return "DROP TEMP TABLE";
    case SQLITE_DROP_TEMP_INDEX: return "DROP TEMP INDEX";
    case SQLITE_DROP_TEMP_TRIGGER: return "DROP TEMP TRIGGER";
    case SQLITE_DROP_TEMP_VIEW: return "DROP TEMP VIEW";
    case SQLITE_ALTER_TABLE: return named("ALTER", "TABLE");
    case SQLITE_CREATE_VTABLE: return "CREATE VIRTUAL TABLE";
    case SQLITE_DROP_VTABLE: return "DROP VIRTUAL TABLE";
    default: return {};
  }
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

Status Connection::open(const std::filesystem::path& file, std::chrono::milliseconds busy_timeout, bool create) {
  close();
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  if (Status opened = database_.open(file.native(), flags, busy_timeout); !opened.is_ok()) return opened;
  sqlite3_db_config(database_.handle(), SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
  sqlite3_db_config(database_.handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  if (Status on = exec("PRAGMA foreign_keys = ON"); !on.is_ok()) {
    close();
    return on;
  }
  sqlite3_set_authorizer(database_.handle(), &Connection::authorize, this);
  sqlite3_progress_handler(database_.handle(), 1000, &Connection::progress, this);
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

Connection::Cached* Connection::prepare_page(std::string_view query, Outcome& error) {
  if (auto hit = cache_index_.find(query); hit != cache_index_.end()) {
    cache_.splice(cache_.begin(), cache_, hit->second);
    return &*hit->second;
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
    int rc = sqlite3_prepare_v3(database_.handle(), rest, static_cast<int>(end - rest), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) return error = failure(), nullptr;
    if (tail == rest) break;
    rest = tail;
  }
  if (!only_filler(std::string_view(rest, static_cast<std::size_t>(end - rest))))
    return error = Outcome::fail(kOneStatementText), nullptr;
  if (stmt) {
    std::string keyword = first_keyword(sqlite3_sql(stmt));
    if (!allowed_statement(keyword)) return error = Outcome::fail(not_allowed_text(keyword)), nullptr;
  }
  if (!stmt) return nullptr;
  if (cache_.size() >= kCachedStatements) {
    cache_index_.erase(cache_.back().query);
    sqlite3_finalize(cache_.back().stmt);
    cache_.pop_back();
  }
  cache_.push_front(Cached{std::string(query), stmt});
  cache_index_.emplace(cache_.front().query, cache_.begin());
  stmt = nullptr;  // the cache owns it now
  return &cache_.front();
}

std::string not_allowed_text(std::string_view what) {
  return "Instrução não permitida pelo Quintavo: " + std::string(what);
}

int Connection::refuse(std::string what) {
  if (refused_.empty()) refused_ = std::move(what);
  return SQLITE_DENY;
}

int Connection::authorize(void* self, int action, const char* a1, const char* a2, const char* db, const char*) {
  auto* c = static_cast<Connection*>(self);
  if (!c->page_statement_) return SQLITE_OK;
  std::string_view first = a1 ? a1 : "";
  // The schema is the migrations' alone: every CREATE, DROP and ALTER is
  // refused by what it is, whatever its spelling, before anything runs.
  if (auto what = schema_change(action, db); !what.empty()) {
    // The engine's own tables (ANALYZE makes sqlite_stat1) are named as such.
    if (action == SQLITE_CREATE_TABLE && is_protected_table(first)) return c->refuse("alteração de " + std::string(first));
    return c->refuse(std::move(what));
  }
  // No TEMP object can exist, so no row of TEMP is written. (Its schema
  // table is written only by a TEMP CREATE or DROP, refused just after.)
  if (db && lower(db) == "temp" && (action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) &&
      !is_schema_table(first))
    return c->refuse("TEMP");
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
      if (is_protected_table(first)) return c->refuse("alteração de " + std::string(first));
      return SQLITE_OK;
    case SQLITE_FUNCTION:
      if (a2 && allowed_function(a2)) return SQLITE_OK;
      return c->refuse(std::string(a2 ? a2 : "") + "()");
    case SQLITE_PRAGMA:
      if (allowed_pragma(first, a2)) return SQLITE_OK;
      return c->refuse("PRAGMA " + std::string(first) + (a2 ? std::string("=") + a2 : std::string()));
    case SQLITE_ATTACH: return c->refuse("ATTACH");
    case SQLITE_DETACH: return c->refuse("DETACH");
    case SQLITE_TRANSACTION:  // transactions go through begin/commit/rollback, which pin a connection
      return c->refuse(first.empty() ? std::string("BEGIN") : std::string(first));
    case SQLITE_SAVEPOINT: return c->refuse(first == "RELEASE" ? "RELEASE" : "SAVEPOINT");
    case SQLITE_ANALYZE: return c->refuse("ANALYZE");
    case SQLITE_REINDEX: return c->refuse("REINDEX");
    default: return c->refuse("operação " + std::to_string(action));
  }
}

int Connection::progress(void* self) {
  auto* c = static_cast<Connection*>(self);
  if (!c->page_statement_) return 0;
  if (c->interrupted_.load()) return 1;
  if (c->statement_limit_.count() > 0 && std::chrono::steady_clock::now() >= c->deadline_) {
    c->timed_out_ = true;
    return 1;
  }
  return 0;
}

void Connection::interrupt(std::string text) {
  {
    std::lock_guard lock(interrupt_mu_);
    interrupt_text_ = std::move(text);
  }
  interrupted_.store(true);
}

// The answer of a page statement that failed: our refusal, the time limit,
// the interruption, or the engine's text.
Outcome Connection::failure() {
  if (!refused_.empty()) return Outcome::fail(not_allowed_text(refused_));
  int code = sqlite3_errcode(database_.handle()) & 0xFF;
  if (code == SQLITE_INTERRUPT) {
    if (timed_out_) return Outcome::fail(kTooLongText);
    std::lock_guard lock(interrupt_mu_);
    return Outcome::fail(interrupt_text_.empty() ? std::string(sqlite3_errmsg(database_.handle())) : interrupt_text_);
  }
  return Outcome::from(engine_failure(sqlite3_errmsg(database_.handle())));
}

Status Connection::engine_failure(std::string engine_text) const {
  if ((database_.extended_error() & 0xFF) == SQLITE_BUSY) return Status::failure(kBusyText, std::move(engine_text));
  return Status::failure(std::move(engine_text));
}

Status Connection::exec(const char* sql) {
  Status ran = database_.exec(sql);
  return ran.is_ok() ? ran : engine_failure(ran.message());
}

Outcome Connection::run(std::string_view query, const Json& values, bool rows, const RowShape& shape) {
  try {
    return run_page(query, values, rows, shape);
  } catch (const std::bad_alloc&) {
    return Outcome::fail(kNoMemoryText);
  }
}

Outcome Connection::run_page(std::string_view query, const Json& values, bool rows, const RowShape& shape) {
  // The authorizer and the progress handler apply from the first prepare to
  // the last step (table-valued pragmas and triggers prepare while stepping).
  struct PageScope {
    Connection& c;
    explicit PageScope(Connection& c) : c(c) {
      c.page_statement_ = true;
      c.refused_.clear();
      c.timed_out_ = false;
      c.deadline_ = std::chrono::steady_clock::now() + c.statement_limit_;
    }
    ~PageScope() { c.page_statement_ = false; }
  } scope(*this);
  Outcome error = Outcome::ok();
  Cached* cached = prepare_page(query, error);
  if (!error.is_ok()) return error;
  if (!cached) return rows ? Outcome::ok(Json::array()) : Outcome::ok(Json{{"rowsAffected", 0}, {"lastInsertId", 0}});
  sqlite3_stmt* stmt = cached->stmt;
  Reset reset{stmt};
  struct Steps {
    Connection& c;
    sqlite3_stmt* stmt;
    ~Steps() { c.last_steps_ = static_cast<std::uint64_t>(sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_VM_STEP, 1)); }
  } steps{*this, stmt};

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
  if (!rows) {
    for (int rc = sqlite3_step(stmt); rc != SQLITE_DONE; rc = sqlite3_step(stmt))
      if (rc != SQLITE_ROW) return failure();
  } else {
    // Rows are written once, straight into the answer's text, sized from
    // this statement's previous answer.
    AnswerText text(cached->answer_bytes);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
      std::vector<Field> fields = fields_of(stmt);
      rc = shape.columns ? write_columns(text, stmt, fields, shape.dictionary, rc) : write_objects(text, stmt, fields, rc);
    }
    if (rc != SQLITE_DONE) return failure();
    cached->answer_bytes = text.body_size();
    return Outcome::ok_json_text(std::move(text));
  }
  // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE, so
  // a statement that changed nothing (DDL, a SELECT) answers 0.
  sqlite3_int64 affected = sqlite3_total_changes64(database_.handle()) != changes_before ? sqlite3_changes64(database_.handle()) : 0;
  return Outcome::ok(Json{{"rowsAffected", affected}, {"lastInsertId", sqlite3_last_insert_rowid(database_.handle())}});
}

}  // namespace quintavo::shell::sql
