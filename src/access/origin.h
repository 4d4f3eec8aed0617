#pragma once

#include <boost/url/url.hpp>
#include <boost/url/url_view.hpp>
#include <optional>
#include <string_view>
#include <variant>

#include "access/custom_protocol_registry.h"
#include "app/config.h"

namespace quarvex::access {

// The protocol that serves the shell's own content, and the host of that content where the
// protocol is addressed under `localhost`. Page scripts use the same names.
inline constexpr std::string_view kLocalProtocolName = "quarvex";
inline constexpr std::string_view kLocalPseudoHost = "quarvex.localhost";
// The host of the bridge's protocol where it is addressed under `localhost`.
inline constexpr std::string_view kIpcPseudoHost = "ipc.localhost";

// How the platform's web engine addresses a protocol of the shell named <name>.
enum class ProtocolAddressForm {
  // http(s)://<name>.localhost, for engines that let the shell answer http requests.
  kLocalhostSubdomain,
  // <name>://localhost, for engines that route only custom schemes to the shell.
  kSchemeAtLocalhost,
};

// Which of the shell's protocols an http(s) address names, where the engine addresses them as
// http(s)://<name>.localhost. The port is not looked at, as the origin rule does not look at it:
// the engine sends every port of a `.localhost` name to this machine, where any process may
// listen, so the shell answers them all, or another process's page would be taken for its own.
enum class ShellHost { kNone, kIpc, kLocalContent };
ShellHost shell_host(const boost::urls::url_view& address);

struct LocalOrigin {};

// Refers to the page URL of the request, which outlives the decision.
struct RemoteOrigin {
  boost::urls::url_view url;
};

using Origin = std::variant<LocalOrigin, RemoteOrigin>;

// Decides whether a page URL belongs to the shell's own content.
class OriginClassifier {
 public:
  OriginClassifier(ProtocolAddressForm form, std::optional<boost::urls::url> frontend_dist,
                   const CustomProtocolRegistry& protocols)
      : form_(form), frontend_dist_(std::move(frontend_dist)), protocols_(protocols) {}

  Origin classify(const boost::urls::url_view& page_url) const;

 private:
  bool is_local_content(const boost::urls::url_view& page_url) const;
  bool is_frontend_dist(const boost::urls::url_view& page_url) const;
  bool is_added_protocol(const boost::urls::url_view& page_url) const;

  ProtocolAddressForm form_;
  std::optional<boost::urls::url> frontend_dist_;
  const CustomProtocolRegistry& protocols_;
};

// The frontend distribution when the build settings give it as an absolute URL.
std::optional<boost::urls::url> frontend_dist_address(const app::BuildSettings& build);

}  // namespace quarvex::access
