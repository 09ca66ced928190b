#pragma once
// The shop database's schema: its ordered list of forward migrations, which
// the SQL bridge applies for the connection string "sqlite:quintavo.db".
#include <vector>

#include "shell/sql/sql_bridge.h"

namespace quintavo {

// Versions 1 to 55 in order, each with its snake_case description and its SQL text.
std::vector<shell::sql::Migration> schema_migrations();

}  // namespace quintavo
