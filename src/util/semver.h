/*
 * Holds a parsed version as a plain value.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/result.h"

namespace quarvex::util {

struct SemanticVersion {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  std::string pre_release;
  std::string build_metadata;

  std::string to_string() const;
  // Compares all five fields, so 1.0.0+a and 1.0.0+b are unequal, although Semantic Versioning
  // gives them equal precedence.
  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// Parses "MAJOR.MINOR.PATCH[-PRE][+BUILD]"; numbers without leading zeros.
Result<SemanticVersion> parse_semantic_version(std::string_view text);

}  // namespace quarvex::util
