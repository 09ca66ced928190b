#include "main/backups/schema_shape.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "shell/sql/migrator.h"
#include "shell/sql/statement.h"
#include "shell/sqlite/database.h"

namespace quintavo::backups {
namespace {

using shell::sqlite::Statement;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A column's value as text, NULL told apart from every text.
std::string field(const Statement& row, int column) {
  return row.type(column) == SQLITE_NULL ? std::string("\x01NULL") : row.text(column);
}

}  // namespace

std::string normalised_sql(std::string_view sql) {
  std::string out;
  char closing = 0;  // the quote that ends the quoted text being copied
  bool blank = false;
  for (char c : sql) {
    if (closing) {
      out.push_back(c);
      if (c == closing) closing = 0;  // a doubled quote closes and opens again: copied alike
      continue;
    }
    if (is_blank(c)) {
      blank = true;
      continue;
    }
    if (blank && !out.empty() && out.back() != '(' && c != ')' && c != ',') out.push_back(' ');
    blank = false;
    if (c == '\'' || c == '"' || c == '`') closing = c;
    else if (c == '[') closing = ']';
    out.push_back(c);
  }
  return out;
}

std::optional<SchemaShape> schema_shape(sqlite3* db) {
  SchemaShape shape;
  std::vector<std::string> tables;
  {
    Statement entries(db, "SELECT type, name, tbl_name, sql FROM sqlite_master");
    while (entries.step()) {
      std::string type = field(entries, 0), name = field(entries, 1);
      std::string sql = entries.type(3) == SQLITE_NULL ? field(entries, 3) : normalised_sql(entries.text(3));
      shape.push_back("entry\t" + type + "\t" + name + "\t" + field(entries, 2) + "\t" + sql);
      if (type == "table") tables.push_back(name);
    }
    if (!entries.error().empty()) return std::nullopt;
  }
  for (const auto& table : tables) {
    Statement columns(db, "SELECT cid, name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?1)");
    columns.bind_text(1, table);
    while (columns.step()) {
      std::string line = "column\t" + table;
      for (int i = 0; i < 7; ++i) line += "\t" + field(columns, i);
      shape.push_back(std::move(line));
    }
    if (!columns.error().empty()) return std::nullopt;
  }
  std::sort(shape.begin(), shape.end());
  return shape;
}

std::optional<SchemaShape> migrated_shape(const std::vector<shell::sql::Migration>& migrations) {
  shell::sql::Connection fresh;
  if (!fresh.open(":memory:", std::chrono::milliseconds(0), true).is_ok()) return std::nullopt;
  if (!shell::sql::migrate(fresh, migrations).is_ok()) return std::nullopt;
  return schema_shape(fresh.handle());
}

}  // namespace quintavo::backups
