#include "access/invoke_key.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "util/fatal.h"
#include "util/random_bytes.h"
#include "util/z85.h"

namespace quarvex::access {

InvokeKey InvokeKey::generate() {
  std::array<uint8_t, 16> bytes{};
  if (auto filled = util::fill_random_bytes(bytes); !filled) {
    util::fatal("could not draw the invoke key: " + filled.error().message);
  }
  auto text = util::z85_encode(bytes);
  return InvokeKey(std::move(text).value());
}

InvokeKey InvokeKey::from_text(std::string text) { return InvokeKey(std::move(text)); }

bool InvokeKey::matches(std::string_view candidate) const {
  // Every byte of the longer text is visited whatever the content, so timing shows at most the
  // length, which is public anyway.
  size_t length = std::max(candidate.size(), text_.size());
  unsigned difference = candidate.size() != text_.size() ? 1u : 0u;
  for (size_t at = 0; at < length; ++at) {
    unsigned char mine = at < text_.size() ? static_cast<unsigned char>(text_[at]) : 0;
    unsigned char theirs = at < candidate.size() ? static_cast<unsigned char>(candidate[at]) : 0;
    difference |= static_cast<unsigned>(mine ^ theirs);
  }
  return difference == 0;
}

}  // namespace quarvex::access
