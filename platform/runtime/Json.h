#pragma once

#include <nlohmann/json.hpp>

namespace runtime {

// Ordered so that written documents keep the key order they were built with.
using Json = nlohmann::ordered_json;

}  // namespace runtime
