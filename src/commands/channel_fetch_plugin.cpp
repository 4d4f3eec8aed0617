/*
 * Answers a page's `fetch` with the channel data queued under the id in its request header. Once
 * the command name matches, `handle` replies exactly once and returns true, with a failure if the
 * id cannot be read or the queue yields nothing.
 */
#include "commands/channel_fetch_plugin.h"

#include <optional>

#include "access/invoke_request.h"
#include "bridge/channel.h"
#include "bridge/decimal_id.h"

namespace quarvex::commands {
namespace {

std::optional<uint32_t> channel_id(const access::HeaderMap& headers) {
  const std::optional<std::string_view> value =
      access::find_header(headers, bridge::kChannelIdHeader);
  if (!value || !access::is_header_string(*value)) return std::nullopt;
  return bridge::parse_decimal_id(*value);
}

// Takes `data` by value so that the visitor can move the body out of it; `InvokeResponse` must be
// constructible from every alternative of the variant.
access::InvokeResponse as_response(bridge::ChannelData data) {
  return std::visit([](auto& body) { return access::InvokeResponse(std::move(body)); }, data);
}

}  // namespace

bool ChannelFetchPlugin::handle(access::InvokeRequest& request, const access::AccessResult&) {
  if (request.command != "fetch") return false;
  const std::optional<uint32_t> id = channel_id(request.headers);
  if (!id) {
    request.reply(access::InvokeFailure{"missing channel id header"});
    return true;
  }
  // The queue is asked with the caller's web view label and document token as well as the id, so
  // the id alone does not name the data.
  util::Result<bridge::ChannelData> data =
      queue_.take(*id, {request.webview_label, request.document_token});
  if (!data) {
    request.reply(access::InvokeFailure{data.error().message});
    return true;
  }
  request.reply(as_response(std::move(data).value()));
  return true;
}

}  // namespace quarvex::commands
