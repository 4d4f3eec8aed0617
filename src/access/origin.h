#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "access/custom_protocol_registry.h"
#include "access/protocol_address.h"
#include "app/config.h"
#include "util/url_pattern.h"

namespace quarvex::access {

struct LocalOrigin {};

struct RemoteOrigin {
  // The page URL of the request, which outlives the decision.
  std::string_view url;
  // What the remote entries' patterns compare; nothing when the text is no absolute URL, which no
  // pattern matches.
  std::optional<util::UrlComponents> components;
};

using Origin = std::variant<LocalOrigin, RemoteOrigin>;

// What decides whether two addresses share an origin: the scheme, the decoded host, and the
// port, the scheme's default where the address gives none.
struct SchemeHostPort {
  std::string scheme;
  std::string host;
  uint16_t port = 0;
};

// Decides whether a page URL belongs to the shell's own content.
class OriginClassifier {
 public:
  OriginClassifier(ProtocolAddressForm form, std::optional<SchemeHostPort> frontend_dist,
                   const CustomProtocolRegistry& protocols)
      : form_(form), frontend_dist_(std::move(frontend_dist)), protocols_(protocols) {}

  // `page_url` is the text of an absolute URL; any other text is remote, and no remote entry
  // matches it.
  Origin classify(std::string_view page_url) const;

 private:
  ProtocolAddressForm form_;
  std::optional<SchemeHostPort> frontend_dist_;
  const CustomProtocolRegistry& protocols_;
};

// The frontend distribution when the build settings give it as an absolute URL.
std::optional<SchemeHostPort> frontend_dist_address(const app::BuildSettings& build);

}  // namespace quarvex::access
