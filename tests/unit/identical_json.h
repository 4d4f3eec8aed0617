#pragma once

#include <cmath>
#include <nlohmann/json.hpp>

namespace quarvex::testing_support {

// Equal values of equal types all the way down: 1 (unsigned), 1 (signed) and 1.0 are three
// different values here, unlike for the library's operator==, and so are 0.0 and -0.0.
inline bool identical_json(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto at = a.begin(), other = b.begin(); at != a.end(); ++at, ++other) {
      if (at.key() != other.key() || !identical_json(at.value(), other.value())) return false;
    }
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t at = 0; at < a.size(); ++at) {
      if (!identical_json(a[at], b[at])) return false;
    }
    return true;
  }
  if (a.is_number_float()) {
    return a.get<double>() == b.get<double>() &&
           std::signbit(a.get<double>()) == std::signbit(b.get<double>());
  }
  return a == b;
}

}  // namespace quarvex::testing_support
