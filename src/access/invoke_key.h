#pragma once

#include <string>
#include <string_view>

namespace quarvex::access {

// The per-process token that every page call must carry: 16 random bytes, Z85-encoded to 20
// characters. It is never printed or written anywhere.
class InvokeKey {
 public:
  // Draws fresh bytes from the operating system's random source.
  static InvokeKey generate();
  static InvokeKey from_text(std::string text);

  const std::string& text() const { return text_; }

  // Constant-time comparison, so the time taken tells a page nothing about the key.
  bool matches(std::string_view candidate) const;

 private:
  explicit InvokeKey(std::string text) : text_(std::move(text)) {}

  std::string text_;
};

}  // namespace quarvex::access
