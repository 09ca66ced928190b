#pragma once
// One JSON type for the whole host: objects keep their keys in insertion
// order, so records serialise their fields in declaration order.
#include <nlohmann/json.hpp>

namespace quintavo {
using Json = nlohmann::ordered_json;
}
