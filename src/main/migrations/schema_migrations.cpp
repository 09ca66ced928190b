/*
 * Copies the embedded migrations into the list type the SQL bridge takes, keeping the order of the
 * embedded table.
 */
#include "main/migrations/schema_migrations.h"

#include "main/migrations/embedded_migrations.h"

namespace quintavo {

std::vector<shell::sql::Migration> schema_migrations() {
  std::vector<shell::sql::Migration> list;
  list.reserve(migrations::kEmbeddedMigrationCount);
  for (std::size_t i = 0; i < migrations::kEmbeddedMigrationCount; ++i) {
    const auto& m = migrations::kEmbeddedMigrations[i];
    // The explicit size takes the bytes exactly, with no need for a terminator.
    list.push_back({m.version, m.description, std::string(reinterpret_cast<const char*>(m.sql), m.size)});
  }
  return list;
}

}  // namespace quintavo
