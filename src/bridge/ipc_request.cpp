/*
 * Turns the HTTP form of a call into an `IpcCall`, and later its bytes into a body. The first step
 * reads only the path and headers and settles which kind of body to expect; the second is given
 * that kind with the bytes. The first check that fails ends the parse, so the order of the checks
 * decides which error is reported.
 */
#include "bridge/ipc_request.h"

#include <boost/url/parse.hpp>
#include <optional>
#include <string>

#include "bridge/decimal_id.h"
#include "bridge/media_type.h"
#include "util/json_text.h"
#include "util/percent_decode.h"

namespace quarvex::bridge {
namespace {

constexpr std::string_view kOctetStream = "application/octet-stream";
constexpr std::string_view kJson = "application/json";

util::Error missing(std::string_view header) {
  return util::Error{"missing " + std::string(header) + " header"};
}

util::Result<std::string_view> header_string(const access::HeaderMap& headers,
                                             std::string_view name) {
  const std::optional<std::string_view> value = access::find_header(headers, name);
  if (!value) return missing(name);
  // A header that is present but unreadable gets an error of its own, distinct from a missing one.
  if (!access::is_header_string(*value)) {
    return util::Error{std::string(name) + " header value must be a string"};
  }
  return *value;
}

// Absent or unreadable means raw bytes; a readable value that is no media type fails.
util::Result<std::string_view> content_type(const access::HeaderMap& headers) {
  const std::optional<std::string_view> value = access::find_header(headers, "Content-Type");
  if (!value || !access::is_header_string(*value)) return kOctetStream;
  if (!parse_media_type(*value)) return util::Error{"unknown content type"};
  return *value;
}

util::Result<std::string_view> origin(const access::HeaderMap& headers) {
  util::Result<std::string_view> text = header_string(headers, "Origin");
  if (!text) return text.error();
  // An absolute URI needs a scheme, so the `null` that browsers send as the origin of a sandboxed
  // page is refused here.
  if (!boost::urls::parse_absolute_uri(text.value())) {
    return util::Error{"Origin header is not a valid URL"};
  }
  return text;
}

util::Result<uint32_t> callback_id(const access::HeaderMap& headers, std::string_view name) {
  util::Result<std::string_view> text = header_string(headers, name);
  if (!text) return text.error();
  const std::optional<uint32_t> id = parse_decimal_id(text.value());
  if (!id) return util::Error{std::string(name) + " header value must be a numeric string"};
  return *id;
}

// Media types with parameters are neither kind.
util::Result<IpcBodyKind> body_kind(std::string_view type) {
  // Dereferenced without a check because `content_type` has already parsed this text or put the
  // octet-stream constant in its place. Text from elsewhere would need its own check.
  const MediaType media_type = *parse_media_type(type);
  if (media_type.is(kOctetStream)) return IpcBodyKind::kRaw;
  if (media_type.is(kJson)) return IpcBodyKind::kJson;
  // `text/plain` gets this far, being a well-formed media type, and is refused only here.
  return util::Error{"content type " + std::string(type) + " is not implemented"};
}

}  // namespace

util::Result<IpcCall> parse_ipc_request(access::HttpRequest http) {
  IpcCall call;
  std::string_view path = http.path;
  // One slash goes, and before decoding, so an encoded one survives: `/%2Fping` becomes the
  // command `/ping`.
  if (path.starts_with('/')) path.remove_prefix(1);
  call.request.command = util::percent_decode_lossy(path);

  util::Result<std::string_view> type = content_type(http.headers);
  if (!type) return type.error();
  util::Result<std::string_view> invoke_key = header_string(http.headers, kInvokeKeyHeader);
  if (!invoke_key) return invoke_key.error();
  // Only carried along, not compared; the caller has to check it before acting on the call.
  call.request.invoke_key = invoke_key.value();
  util::Result<std::string_view> url = origin(http.headers);
  if (!url) return url.error();
  call.request.url = url.value();
  util::Result<uint32_t> success = callback_id(http.headers, kCallbackHeader);
  if (!success) return success.error();
  call.success_callback = success.value();
  util::Result<uint32_t> error = callback_id(http.headers, kErrorHeader);
  if (!error) return error.error();
  call.error_callback = error.value();
  // Known from the headers alone: a request of a kind the protocol does not read fails here
  // whatever its key.
  util::Result<IpcBodyKind> kind = body_kind(type.value());
  if (!kind) return kind.error();
  call.body_kind = kind.value();

  // The header values read above are views into this map, `type` among them, so it is moved only
  // after the last of them has been used.
  call.request.headers = std::move(http.headers);
  return call;
}

util::Result<access::InvokeBody> read_ipc_body(IpcBodyKind kind, std::vector<uint8_t> bytes) {
  // Raw bytes are passed on unread, so an empty raw body stays empty.
  if (kind == IpcBodyKind::kRaw) return access::InvokeBody(std::move(bytes));
  // Empty text is not valid JSON, so a JSON call without a body gets `{}` here instead of a parse
  // error.
  if (bytes.empty()) return access::InvokeBody(nlohmann::json::object());
  util::Result<nlohmann::json> parsed =
      util::parse_json(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!parsed) return parsed.error();
  return access::InvokeBody(std::move(parsed).value());
}

}  // namespace quarvex::bridge
