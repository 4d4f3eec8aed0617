#include "bridge/record_invoke_key.h"

#include <cstddef>

namespace quarvex::bridge {
namespace {

constexpr std::string_view kInvokeKeyField = "__SHELL_INVOKE_KEY__";

// Reads the record's own fields one by one; what lies inside a field's value is only skipped.
class KeyScanner {
 public:
  explicit KeyScanner(std::string_view text) : text_(text) {}

  std::optional<std::string_view> find() {
    skip_whitespace();
    if (!take('{')) return std::nullopt;
    skip_whitespace();
    if (take('}')) return std::nullopt;
    do {
      if (!read_field()) break;
      skip_whitespace();
    } while (take(','));
    return key_;
  }

 private:
  bool at_end() const { return at_ >= text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[at_]; }
  bool take(char c) {
    if (peek() != c) return false;
    ++at_;
    return true;
  }
  void skip_whitespace() {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
      ++at_;
    }
  }

  // `"name": value`; false when it cannot be read.
  bool read_field() {
    skip_whitespace();
    const std::optional<std::string_view> name = read_string();
    skip_whitespace();
    if (!name || !take(':')) return false;
    skip_whitespace();
    const bool is_key = *name == kInvokeKeyField;
    if (peek() == '"') {
      const std::optional<std::string_view> value = read_string();
      if (!value) return false;
      if (is_key) key_ = value;
      return true;
    }
    if (is_key) key_.reset();
    return peek() == '{' || peek() == '[' ? skip_container() : skip_scalar();
  }

  // The text between the quotes, escapes as written.
  std::optional<std::string_view> read_string() {
    if (!take('"')) return std::nullopt;
    const size_t start = at_;
    for (; !at_end(); ++at_) {
      if (text_[at_] == '\\') {
        ++at_;
      } else if (text_[at_] == '"') {
        return text_.substr(start, at_++ - start);
      }
    }
    return std::nullopt;
  }

  // To the bracket that closes the one at `at_`; a count, since the kind of each is not checked.
  bool skip_container() {
    size_t depth = 0;
    while (!at_end()) {
      switch (text_[at_]) {
        case '"':
          if (!read_string()) return false;
          continue;
        case '{':
        case '[':
          ++depth;
          break;
        case '}':
        case ']':
          if (--depth == 0) {
            ++at_;
            return true;
          }
          break;
        default:
          break;
      }
      ++at_;
    }
    return false;
  }

  bool skip_scalar() {
    const size_t start = at_;
    while (!at_end() && peek() != ',' && peek() != '}' && peek() != ']' && peek() != ' ' &&
           peek() != '\t' && peek() != '\n' && peek() != '\r') {
      ++at_;
    }
    return at_ > start;
  }

  std::string_view text_;
  size_t at_ = 0;
  std::optional<std::string_view> key_;
};

}  // namespace

std::optional<std::string_view> find_record_invoke_key(std::string_view text) {
  return KeyScanner(text).find();
}

}  // namespace quarvex::bridge
