#pragma once

#include <string_view>

namespace quarvex::util {

// Orders texts without regard to ASCII case, as header names, schemes and host names compare:
// shorter texts first, texts of one length by their characters with ASCII letters lowered.
// Transparent, so that sets and maps keyed by it are searched with views.
struct AsciiCaseLess {
  using is_transparent = void;

  static constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

  constexpr bool operator()(std::string_view left, std::string_view right) const {
    if (left.size() != right.size()) return left.size() < right.size();
    for (size_t i = 0; i < left.size(); ++i) {
      const char l = lower(left[i]);
      const char r = lower(right[i]);
      if (l != r) return l < r;
    }
    return false;
  }
};

}  // namespace quarvex::util
