/*
 * Pairs the quick reader and writer with the library: each is tried first, and where it gives up
 * the library does the whole job again from the start. For parsing, the library sends its events
 * through a wrapper that counts open containers, forwards the events to the library's own value
 * builder and keeps the message of whatever stopped it. Text limited to ASCII goes to the library
 * directly, as the quick writer has no such mode.
 */
#include "util/json_text.h"

#include <optional>

#include "util/json_quick_reader.h"
#include "util/json_quick_writer.h"

namespace quarvex::util {
namespace {

using nlohmann::json;

// Builds the value like the library's own parser, with two differences: nesting is counted and
// cut off, and every failure is kept as a message instead of being thrown.
class LimitedJsonBuilder {
 public:
  // Without exceptions, a parse error comes back as a false return; `result` is filled in place
  // and must outlive the builder.
  explicit LimitedJsonBuilder(json& result) : builder_(result, /*allow_exceptions=*/false) {}

  const std::optional<std::string>& failure() const { return failure_; }

  bool null() { return builder_.null(); }
  bool boolean(bool value) { return builder_.boolean(value); }
  bool number_integer(json::number_integer_t value) { return builder_.number_integer(value); }
  bool number_unsigned(json::number_unsigned_t value) { return builder_.number_unsigned(value); }
  bool number_float(json::number_float_t value, const json::string_t& text) {
    return builder_.number_float(value, text);
  }
  bool string(json::string_t& value) { return builder_.string(value); }
  bool binary(json::binary_t& value) { return builder_.binary(value); }
  bool key(json::string_t& value) { return builder_.key(value); }

  bool start_object(size_t size) { return enter() && builder_.start_object(size); }
  bool end_object() { return leave() && builder_.end_object(); }
  bool start_array(size_t size) { return enter() && builder_.start_array(size); }
  bool end_array() { return leave() && builder_.end_array(); }

  bool parse_error(size_t position, const std::string& token,
                   const nlohmann::detail::exception& error) {
    failure_ = error.what();
    return builder_.parse_error(position, token, error);
  }

 private:
  // Runs before the builder sees the container. The false return stops the parser at the 129th
  // open level, with the message already set.
  bool enter() {
    if (++depth_ <= kMaxJsonDepth) return true;
    failure_ = too_deep_json_message();
    return false;
  }
  bool leave() {
    --depth_;
    return true;
  }

  nlohmann::detail::json_sax_dom_parser<json> builder_;
  size_t depth_ = 0;
  std::optional<std::string> failure_;
};

}  // namespace

std::string too_deep_json_message() {
  return "JSON nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
}

// Well-formed text takes the quick reader; the library reads the rest, and words its failures.
Result<json> parse_json(std::string_view text) {
  if (std::optional<json> quick = quick_read_json(text)) return std::move(*quick);
  json result;
  LimitedJsonBuilder builder(result);
  const bool parsed = json::sax_parse(text, &builder);
  // The fallback text covers a parse that stopped without a recorded message.
  if (!parsed || builder.failure()) {
    return Error{builder.failure().value_or("JSON text could not be parsed")};
  }
  return result;
}

std::string to_json_text(const json& value) {
  if (std::optional<std::string> quick = quick_write_json(value)) return std::move(*quick);
  // The indent of -1 puts everything on one line.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string to_ascii_json_text(const json& value) {
  return value.dump(-1, ' ', true, json::error_handler_t::replace);
}

}  // namespace quarvex::util
