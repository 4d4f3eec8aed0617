/*
 * A recursive descent parser that walks one pointer over the text and builds the value in place.
 * Each read function starts at the first unread byte, moves past what it accepts and passes a
 * false straight up, so a failed read leaves a half-built value that is dropped. Values go by
 * their first byte to a container, string, literal or number reader; containers come back to the
 * value reader for each element, with the depth counted on the way down. Nothing records why a
 * read failed, since the library then reads the text from the start.
 */
#include "util/json_quick_reader.h"

#include <charconv>
#include <cstdint>

#include "util/hex_digit.h"
#include "util/json_string_scan.h"
#include "util/json_text.h"
#include "util/utf8_sequence.h"

namespace quarvex::util {
namespace {

using nlohmann::json;

bool is_digit(char byte) { return byte >= '0' && byte <= '9'; }

// Takes the shortest form that holds the code point: 0x20AC falls in the three-byte branch and
// becomes E2 82 AC. Surrogates must be ruled out by the caller, as this would encode them like any
// other value.
void append_utf8(std::string& into, char32_t code) {
  if (code < 0x80) {
    into += static_cast<char>(code);
  } else if (code < 0x800) {
    into += static_cast<char>(0xC0 | (code >> 6));
    into += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    into += static_cast<char>(0xE0 | (code >> 12));
    into += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    into += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    into += static_cast<char>(0xF0 | (code >> 18));
    into += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    into += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    into += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Each read_* function returns false as soon as the text is not plainly well-formed.
class QuickReader {
 public:
  explicit QuickReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  std::optional<json> document() {
    json value;
    skip_space();
    if (!read_value(value, 0)) return std::nullopt;
    skip_space();
    if (at_ != end_) return std::nullopt;
    return value;
  }

 private:
  bool read_value(json& into, size_t depth) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{':
        return read_object(into, depth + 1);
      case '[':
        return read_array(into, depth + 1);
      case '"':
        return read_string_value(into);
      case 't':
        return read_literal("true", into, true);
      case 'f':
        return read_literal("false", into, false);
      case 'n':
        return read_literal("null", into, nullptr);
      default:
        return read_number(into);
    }
  }

  // A repeated key keeps its last value, as with the library.
  bool read_object(json& into, size_t depth) {
    return read_container(into, json::object(), '}', depth, [&] {
      std::string key;
      if (!consume('"') || !read_string(key)) return false;
      skip_space();
      if (!consume(':')) return false;
      skip_space();
      // The key's slot is created before its value is read, and the value is assigned over
      // whatever an earlier equal key left there.
      return read_value(into[std::move(key)], depth);
    });
  }

  // The new element is filled in place; the reference stays good because nothing is added to this
  // array until the element is complete.
  bool read_array(json& into, size_t depth) {
    return read_container(into, json::array(), ']', depth,
                          [&] { return read_value(into.emplace_back(), depth); });
  }

  // From the opening bracket to `close`: elements read by `read_element`, separated by commas.
  template <typename ReadElement>
  bool read_container(json& into, json empty, char close, size_t depth, ReadElement read_element) {
    // The outermost container arrives with depth 1, so 128 nested ones pass and the 129th is
    // refused before its bracket is consumed, which also bounds the recursion.
    if (depth > kMaxJsonDepth) return false;
    ++at_;
    into = std::move(empty);
    skip_space();
    if (consume(close)) return true;
    // After a comma an element is required: in `[1,]` the reader meets the closing bracket, takes
    // it for a value and fails.
    do {
      skip_space();
      if (!read_element()) return false;
      skip_space();
    } while (consume(','));
    return consume(close);
  }

  bool read_string_value(json& into) {
    ++at_;
    std::string text;
    if (!read_string(text)) return false;
    into = std::move(text);
    return true;
  }

  // From after the opening quote to after the closing one; plain runs are copied whole.
  bool read_string(std::string& into) {
    // Each pass either finishes or uses up at least one byte, as the byte that ends a plain run is
    // a quote or goes to a reader that consumes it or fails.
    for (;;) {
      const size_t run = plain_json_string_run(std::string_view(at_, end_ - at_));
      into.append(at_, run);
      at_ += run;
      if (at_ == end_) return false;
      if (consume('"')) return true;
      const bool read = *at_ == '\\' ? read_escape(into) : read_multibyte_sequence(into);
      if (!read) return false;
    }
  }

  // Control characters fail here too: they scan as one-byte sequences, never well-formed ones
  // of more than one byte.
  bool read_multibyte_sequence(std::string& into) {
    const Utf8SequenceScan scan = scan_utf8_sequence(std::string_view(at_, end_ - at_));
    if (scan.expected == 1 || !scan.well_formed()) return false;
    into.append(at_, scan.expected);
    at_ += scan.expected;
    return true;
  }

  bool read_escape(std::string& into) {
    // The backslash needs a byte after it; both are passed here, so the unicode reader starts at
    // the first hex digit.
    if (end_ - at_ < 2) return false;
    const char kind = at_[1];
    at_ += 2;
    switch (kind) {
      case '"':
      case '\\':
      case '/':
        into += kind;
        return true;
      case 'b':
        into += '\b';
        return true;
      case 'f':
        into += '\f';
        return true;
      case 'n':
        into += '\n';
        return true;
      case 'r':
        into += '\r';
        return true;
      case 't':
        into += '\t';
        return true;
      case 'u':
        return read_unicode_escape(into);
      default:
        return false;
    }
  }

  // A surrogate counts only as the high half of a pair.
  bool read_unicode_escape(std::string& into) {
    char32_t code = 0;
    if (!read_hex_unit(code) || (code >= 0xDC00 && code <= 0xDFFF)) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      char32_t low = 0;
      if (!consume('\\') || !consume('u') || !read_hex_unit(low) || low < 0xDC00 || low > 0xDFFF) {
        return false;
      }
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(into, code);
    return true;
  }

  bool read_hex_unit(char32_t& unit) {
    if (end_ - at_ < 4) return false;
    for (int digit = 0; digit < 4; ++digit) {
      const std::optional<int> value = hex_digit_value(*at_++);
      if (!value) return false;
      unit = unit * 16 + static_cast<char32_t>(*value);
    }
    return true;
  }

  bool read_literal(std::string_view word, json& into, json value) {
    if (static_cast<size_t>(end_ - at_) < word.size() ||
        std::string_view(at_, word.size()) != word) {
      return false;
    }
    at_ += word.size();
    into = std::move(value);
    return true;
  }

  // Like the library: an integer without fraction or exponent is unsigned unless it has a
  // minus sign; the rest are doubles, correctly rounded.
  bool read_number(json& into) {
    const char* start = at_;
    const bool negative = consume('-');
    if (at_ == end_ || !is_digit(*at_)) return false;
    // A leading zero must stand alone: `01` is read as 0, and the caller then trips over the 1.
    if (!consume('0')) skip_digits();
    bool integral = true;
    if (consume('.')) {
      integral = false;
      if (!skip_digits()) return false;
    }
    if (consume('e') || consume('E')) {
      integral = false;
      if (!consume('+')) consume('-');
      if (!skip_digits()) return false;
    }
    if (!integral) return read_converted<double>(start, into);
    return negative ? read_converted<int64_t>(start, into) : read_converted<uint64_t>(start, into);
  }

  template <typename Number>
  bool read_converted(const char* start, json& into) {
    Number number{};
    const auto [end, failure] = std::from_chars(start, at_, number);
    // Out-of-range input such as 18446744073709551616 or 1e400 fails here rather than being
    // rounded or clamped.
    if (failure != std::errc() || end != at_) return false;
    into = number;
    return true;
  }

  bool skip_digits() {
    const char* start = at_;
    while (at_ != end_ && is_digit(*at_)) ++at_;
    return at_ != start;
  }

  void skip_space() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
  }

  bool consume(char expected) {
    if (at_ == end_ || *at_ != expected) return false;
    ++at_;
    return true;
  }

  // Both point into the caller's text, which must outlive the reader; at_ never passes end_, as
  // the remaining length is tested before each step.
  const char* at_;
  const char* end_;
};

}  // namespace

std::optional<json> quick_read_json(std::string_view text) { return QuickReader(text).document(); }

}  // namespace quarvex::util
