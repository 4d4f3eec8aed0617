#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace quarvex::util {

// A shell-style pattern for window and web view labels: `*` any run of characters, `?` one
// character, `[...]` a class with `a-z` ranges, `[!...]` its complement. Characters are UTF-8 code
// points; the whole label must match, case-sensitively.
class Glob {
 public:
  static Result<Glob> compile(std::string_view source);

  const std::string& source() const { return compiled_->source; }
  bool matches(std::string_view label) const;

 private:
  struct Range {
    char32_t first;
    char32_t last;
  };
  struct Token {
    enum class Kind { kLiteral, kAnyChar, kAnyRun, kClass };
    Kind kind;
    std::string literal{};
    std::vector<Range> ranges{};
    bool negated = false;
  };

  struct Compiled {
    std::string source;
    std::vector<Token> tokens;
  };

  static Result<size_t> compile_class(std::string_view source, size_t open, Token& token);
  // Where the label continues after `token` matched at `position`, or npos.
  static size_t match_token(const Token& token, std::string_view label, size_t position);

  explicit Glob(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}

  // Shared between copies, so that copying a permission entry allocates nothing for its patterns.
  std::shared_ptr<const Compiled> compiled_;
};

}  // namespace quarvex::util
