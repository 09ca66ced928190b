#pragma once
// The migration files as embedded at build time, in version order.
#include <cstddef>
#include <cstdint>

namespace quintavo::migrations {

struct EmbeddedMigration {
  std::int64_t version;
  const char* description;
  const unsigned char* sql;
  std::size_t size;
};

extern const EmbeddedMigration kEmbeddedMigrations[];
extern const std::size_t kEmbeddedMigrationCount;

}  // namespace quintavo::migrations
