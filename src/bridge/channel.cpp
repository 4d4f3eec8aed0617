/*
 * Sends channel messages to a page by evaluating scripts in it. A small value is placed directly
 * in the script; a larger one goes into the ChannelDataQueue, and the script fetches it by id
 * before running the callback. IndexedChannel numbers its messages from a shared counter and sends
 * an end message when it is destroyed, while send_unindexed passes the bare value. A channel
 * starts from a command argument, which open_channel_argument checks and turns into the callback
 * id.
 */
#include "bridge/channel.h"

#include <optional>
#include <string>

#include "access/channel_plugin.h"
#include "bridge/command_arguments.h"
#include "bridge/decimal_id.h"
#include "bridge/reply_scripts.h"
#include "bridge/script_template.h"

namespace quarvex::bridge {
namespace {

constexpr std::string_view kChannelPrefix = "__CHANNEL__:";

// Yields JavaScript source for a value below its size limit; an empty result means that the value
// has to be queued. A size equal to the limit is already queued.
struct InlineValue {
  std::optional<std::string> operator()(const access::InvokeSuccess& success) const {
    if (success.json.size() >= kDirectJsonLimit) return std::nullopt;
    return success.json;
  }
  std::optional<std::string> operator()(const access::InvokeRawSuccess& raw) const {
    if (raw.bytes.size() >= kDirectRawLimit) return std::nullopt;
    return "new Uint8Array(" + json_byte_array(raw.bytes) + ").buffer";
  }
};

// The value as the page's function receives it: bare, or with the message index.
std::string message_shape(std::string_view value, std::optional<uint32_t> index) {
  if (!index) return std::string(value);
  return "{ message: " + std::string(value) + ", index: " + std::to_string(*index) + " }";
}

// Has the page fetch the queued body with its normal transport and hand it on.
std::string fetch_script(uint32_t data_id, uint32_t callback_id, std::optional<uint32_t> index) {
  // The callback gets the expression "response" in place of the data, so the shape and the index
  // are the same as for a value sent inline. A failed fetch is logged and the callback does not
  // run.
  return "window.__SHELL_INTERNALS__.invoke(" + js_string_literal(access::kChannelFetchCommand) +
         ", null, { headers: { " + js_string_literal(kChannelIdHeader) + ": " +
         js_string_literal(std::to_string(data_id)) + " } }).then((response) => " +
         run_callback_script(callback_id, message_shape("response", index)) +
         ", (error) => console.error(error))";
}

void deliver(const WebViewEvaluator& page, ChannelDataQueue& queue, uint32_t callback_id,
             std::optional<uint32_t> index, ChannelData data) {
  if (std::optional<std::string> value = std::visit(InlineValue{}, data)) {
    page.evaluate(run_callback_script(callback_id, message_shape(*value, index)));
    return;
  }
  // Pushed before the script is evaluated, because the script names data_id and may fetch at once.
  // The entry is filed under the page's label and document token.
  const uint32_t data_id = queue.push({page.label(), page.document_token()}, std::move(data));
  page.evaluate(fetch_script(data_id, callback_id, index));
}

std::string invalid_channel_value(std::string_view text) {
  return "invalid channel value `" + std::string(text) +
         "`, expected a string in the `__CHANNEL__:ID` format";
}

}  // namespace

void send_unindexed(const WebViewEvaluator& page, ChannelDataQueue& queue, uint32_t callback_id,
                    ChannelData data) {
  deliver(page, queue, callback_id, std::nullopt, std::move(data));
}

// The end message carries the next unused index: after a last message with index 2 it holds 3. A
// fetched body can arrive after it, so the number marks where the sequence ends.
IndexedChannel::~IndexedChannel() {
  const uint32_t sent = next_index_.load();
  page_.evaluate(
      run_callback_script(callback_id_, "{ end: true, index: " + std::to_string(sent) + " }"));
}

void IndexedChannel::send(ChannelData data) {
  // fetch_add hands each caller its own index, even when two threads send together.
  const uint32_t index = next_index_.fetch_add(1);
  deliver(page_, queue_, callback_id_, index, std::move(data));
}

util::Result<uint32_t> parse_channel_reference(std::string_view text) {
  if (!text.starts_with(kChannelPrefix)) return util::Error{invalid_channel_value(text)};
  const std::optional<uint32_t> id = parse_decimal_id(text.substr(kChannelPrefix.size()));
  if (!id) return util::Error{invalid_channel_value(text)};
  return *id;
}

util::Result<std::unique_ptr<IndexedChannel>> open_channel_argument(const nlohmann::json& arguments,
                                                                    std::string_view name,
                                                                    std::string_view command,
                                                                    WebViewEvaluator page,
                                                                    ChannelDataQueue& queue) {
  // Arguments that are not an object are reported like an absent key.
  const auto found = arguments.is_object() ? arguments.find(name) : arguments.end();
  if (!arguments.is_object() || found == arguments.end()) {
    return util::Error{invalid_args_message(name, command, "missing required argument")};
  }
  if (!found->is_string()) {
    return util::Error{invalid_args_message(
        name, command,
        std::string("expected a channel reference string, found ") + found->type_name())};
  }
  util::Result<uint32_t> callback_id =
      parse_channel_reference(found->get_ref<const std::string&>());
  if (!callback_id) return callback_id.error();
  return std::make_unique<IndexedChannel>(std::move(page), queue, callback_id.value());
}

}  // namespace quarvex::bridge
