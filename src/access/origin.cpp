#include "access/origin.h"

#include <boost/url/grammar/ci_string.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/scheme.hpp>
#include <string>

namespace quarvex::access {
namespace {

using boost::urls::grammar::ci_is_equal;

constexpr std::string_view kLocalhost = "localhost";
constexpr std::string_view kLocalhostSuffix = ".localhost";

// Engines hand over hosts already decoded; decoding again keeps an escape from hiding a name.
class DecodedHost {
 public:
  explicit DecodedHost(const boost::urls::url_view& url) {
    const boost::urls::pct_string_view encoded = url.encoded_host();
    if (encoded.decoded_size() == encoded.size()) {
      text_ = encoded;
    } else {
      storage_ = encoded.decode();
      text_ = storage_;
    }
  }
  DecodedHost(const DecodedHost&) = delete;
  DecodedHost& operator=(const DecodedHost&) = delete;

  std::string_view text() const { return text_; }

 private:
  std::string storage_;
  std::string_view text_;
};

bool is_http_or_https(const boost::urls::url_view& url) {
  const boost::urls::scheme scheme = url.scheme_id();
  return scheme == boost::urls::scheme::http || scheme == boost::urls::scheme::https;
}

bool host_is(const boost::urls::url_view& url, std::string_view host) {
  return ci_is_equal(DecodedHost(url).text(), host);
}

// "<name>.localhost" gives <name>; any other host gives nothing.
std::string_view name_under_localhost(std::string_view host) {
  if (host.size() <= kLocalhostSuffix.size()) return {};
  const size_t split = host.size() - kLocalhostSuffix.size();
  return ci_is_equal(host.substr(split), kLocalhostSuffix) ? host.substr(0, split)
                                                           : std::string_view{};
}

// An empty or absent port is the scheme's default, as in the URL standard.
uint16_t effective_port(const boost::urls::url_view& url) {
  if (url.has_port() && !url.port().empty()) return url.port_number();
  return boost::urls::default_port(url.scheme_id());
}

}  // namespace

ShellHost shell_host(const boost::urls::url_view& address) {
  if (!is_http_or_https(address)) return ShellHost::kNone;
  const DecodedHost host(address);
  if (ci_is_equal(host.text(), kIpcPseudoHost)) return ShellHost::kIpc;
  if (ci_is_equal(host.text(), kLocalPseudoHost)) return ShellHost::kLocalContent;
  return ShellHost::kNone;
}

// Without a frontend distribution URL the third rule compares with the local content's own
// address, which the first rule has already accepted, so it is skipped.
Origin OriginClassifier::classify(const boost::urls::url_view& page_url) const {
  if (is_local_content(page_url) || is_frontend_dist(page_url) || is_added_protocol(page_url)) {
    return LocalOrigin{};
  }
  return RemoteOrigin{page_url};
}

// The port is not compared: the shell answers its pseudo-host on every port.
bool OriginClassifier::is_local_content(const boost::urls::url_view& page_url) const {
  switch (form_) {
    case ProtocolAddressForm::kLocalhostSubdomain:
      return shell_host(page_url) == ShellHost::kLocalContent;
    case ProtocolAddressForm::kSchemeAtLocalhost:
      return ci_is_equal(page_url.scheme(), kLocalProtocolName) && host_is(page_url, kLocalhost);
  }
  return false;
}

bool OriginClassifier::is_frontend_dist(const boost::urls::url_view& page_url) const {
  if (!frontend_dist_) return false;
  return ci_is_equal(page_url.scheme(), frontend_dist_->scheme()) &&
         host_is(page_url, DecodedHost(*frontend_dist_).text()) &&
         effective_port(page_url) == effective_port(*frontend_dist_);
}

bool OriginClassifier::is_added_protocol(const boost::urls::url_view& page_url) const {
  switch (form_) {
    case ProtocolAddressForm::kLocalhostSubdomain: {
      if (!is_http_or_https(page_url)) return false;
      const DecodedHost host(page_url);
      const std::string_view name = name_under_localhost(host.text());
      return !name.empty() && protocols_.contains(name);
    }
    case ProtocolAddressForm::kSchemeAtLocalhost:
      return host_is(page_url, kLocalhost) && protocols_.contains(page_url.scheme());
  }
  return false;
}

std::optional<boost::urls::url> frontend_dist_address(const app::BuildSettings& build) {
  if (!build.frontend_dist_url) return std::nullopt;
  auto parsed = boost::urls::parse_uri(*build.frontend_dist_url);
  if (!parsed) return std::nullopt;
  return boost::urls::url(*parsed);
}

}  // namespace quarvex::access
