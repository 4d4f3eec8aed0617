#include "bridge/record_invoke_key.h"

#include <nlohmann/json.hpp>

#include "util/json_text.h"

namespace quarvex::bridge {
namespace {

using nlohmann::json;

constexpr std::string_view kInvokeKeyField = "__SHELL_INVOKE_KEY__";

// Follows the parser's events with a depth count. A field of the record itself sits at depth 1;
// when a field is named twice the last one counts, as in the parsed record.
class KeyFinder {
 public:
  const std::optional<std::string>& key() const { return key_; }
  const std::optional<std::string>& failure() const { return failure_; }
  bool is_object() const { return is_object_; }

  bool null() { return scalar(); }
  bool boolean(bool) { return scalar(); }
  bool number_integer(json::number_integer_t) { return scalar(); }
  bool number_unsigned(json::number_unsigned_t) { return scalar(); }
  bool number_float(json::number_float_t, const json::string_t&) { return scalar(); }
  bool binary(json::binary_t&) { return scalar(); }
  bool string(json::string_t& value) {
    if (at_key_value()) key_ = std::move(value);
    return true;
  }
  bool key(json::string_t& name) {
    in_key_field_ = depth_ == 1 && name == kInvokeKeyField;
    return true;
  }

  bool start_object(size_t) {
    if (depth_ == 0) is_object_ = true;
    return enter();
  }
  bool end_object() { return leave(); }
  bool start_array(size_t) { return enter(); }
  bool end_array() { return leave(); }

  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& error) {
    failure_ = error.what();
    return false;
  }

 private:
  bool at_key_value() {
    const bool at = depth_ == 1 && in_key_field_;
    in_key_field_ = false;
    return at;
  }
  bool scalar() {
    if (at_key_value()) key_.reset();
    return true;
  }
  bool enter() {
    if (at_key_value()) key_.reset();
    if (++depth_ <= util::kMaxJsonDepth) return true;
    failure_ = util::too_deep_json_message();
    return false;
  }
  bool leave() {
    --depth_;
    return true;
  }

  size_t depth_ = 0;
  bool in_key_field_ = false;
  bool is_object_ = false;
  std::optional<std::string> key_;
  std::optional<std::string> failure_;
};

}  // namespace

util::Result<std::optional<std::string>> find_record_invoke_key(std::string_view text) {
  KeyFinder finder;
  const bool read = json::sax_parse(text, &finder);
  if (!read || finder.failure()) {
    return util::Error{finder.failure().value_or("JSON text could not be parsed")};
  }
  if (!finder.is_object()) return util::Error{"expected a JSON object"};
  return finder.key();
}

}  // namespace quarvex::bridge
